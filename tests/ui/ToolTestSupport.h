#pragma once
// Helpers for the tests of the editor's tools: reading a pop-up menu's rows, catching the menus
// the tools show (a real pop-up needs a window manager) so the test answers them itself, and a
// processor whose status texts and shown lanes are recorded.

#include "UiTestSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/tools/ToolMenu.h"

#include <optional>
#include <vector>

namespace vyra::test
{

/** One row of a menu as a test reads it (a submenu is pointed to: keep the menu alive). */
struct MenuRow
{
    juce::String text;
    int id = 0;
    bool header = false, separator = false, enabled = true, ticked = false;
    const juce::PopupMenu* subMenu = nullptr;
};

inline std::vector<MenuRow> menuRows (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.text, item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled, item.isTicked,
                          item.subMenu.get() });
    }
    return rows;
}

/** The rows of a menu whose id is `id`. */
inline std::vector<MenuRow> rowsWithId (const juce::PopupMenu& menu, int id)
{
    std::vector<MenuRow> found;
    for (const auto& row : menuRows (menu))
        if (row.id == id && ! row.header && ! row.separator)
            found.push_back (row);
    return found;
}

/** Takes the menus the tools show for the scope instead of opening them. */
struct CaughtMenus
{
    struct Shown
    {
        juce::PopupMenu menu;
        juce::Component* anchor = nullptr;
        std::function<void (int)> answer;
    };

    CaughtMenus() : saved (corvessa::ui::toolMenuShower())
    {
        corvessa::ui::toolMenuShower() = [this] (juce::PopupMenu menu, juce::Component* anchor, std::function<void (int)> result) {
            shown.push_back ({ std::move (menu), anchor, std::move (result) });
        };
    }

    ~CaughtMenus() { corvessa::ui::toolMenuShower() = saved; }

    corvessa::ui::MenuShower saved;
    std::vector<Shown> shown;
};

/** A processor of its own, with the statuses and lanes its callbacks report. */
class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        processor->stopTimer();
        processor->onStatusText = [this] (const juce::String& text) { processorStatuses.add (text); };
        processor->onShowLane = [this] (int lane) { shownLanes.push_back (lane); };
    }

    void TearDown() override
    {
        processor.reset();

        // The next test starts from a home as empty as a process of its own gets (as CTest runs
        // them): a test that blocks a folder with a file must not leave it blocked.
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        if (! home.getFileName().startsWith ("vyra-test-"))
            return;
        for (const auto& entry : home.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            entry.deleteRecursively();
        home.getChildFile (".config").createDirectory();
        home.getChildFile ("Music").createDirectory();
    }

    juce::RangedAudioParameter& param (int index) { return *processor->parameters[(size_t) index]; }
    float plain (int index) { return param (index).convertFrom0to1 (param (index).getValue()); }
    void setPlain (int index, float value) { param (index).setValueNotifyingHost (param (index).convertTo0to1 (value)); }

    /** Whatever the parameter state still holds back is in the history now. */
    int steps()
    {
        processor->parameterState.copyState();
        return processor->undoManager.getUndoDescriptions().size();
    }

    juce::String lastStepLabel()
    {
        processor->parameterState.copyState();
        return historyStepLabel (processor->undoManager.getUndoDescription());
    }

    /** Starts the history afresh from the sound as it is. */
    void forgetHistory()
    {
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
    }

    std::function<void (const juce::String&)> recordStatus()
    {
        return [this] (const juce::String& text) { statuses.add (text); };
    }

    LookScope look { 2 };
    std::unique_ptr<VyraCorvessaProcessor> processor;
    juce::StringArray statuses, processorStatuses;
    std::vector<int> shownLanes;
};

} // namespace vyra::test
