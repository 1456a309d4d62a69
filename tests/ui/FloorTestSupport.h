#pragma once
// A real processor with EL HIELO on it, driven as a person drives it: synthesised presses,
// drags and releases, and menus that the test reads and answers instead of a pop-up. Collects
// the status texts, counts the rack compilations and the host gestures, and reads the undo
// history's step labels.

#include "UiTestSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/views/floor/FloorGeometry.h"
#include "ui/views/floor/RackView.h"

#include <map>
#include <memory>

namespace juce
{
// Readable failures for the texts the floor shows.
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s << '"'; }
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "[\"" << a.joinIntoString ("\", \"") << "\"]"; }
} // namespace juce

namespace vyra::test
{

/** The module ids in the starting patch of every wind, which the floor tests start from. */
enum StartingModule : int
{
    keyboard = 1,
    lfo = 2,
    osc = 3,
    noise = 4,
    filterEnv = 5,
    filter = 6,
    ampEnv = 7,
    vca = 8,
    out = 9
};

/** Counts a processor's host gestures per parameter. */
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    std::map<int, int> begun, ended;
};

class FloorTest : public ::testing::Test
{
protected:
    using Rack = tessarin::Rack;
    using RackView = tessarin::ui::RackView;

    struct OpenedMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> result;
    };

    void SetUp() override
    {
        processor = std::make_unique<VyraCorvessaProcessor>();
        processor->addListener (&gestures);
        processor->onRackChanged = [this] { ++compiles; };
        view = std::make_unique<RackView> (*processor);
        view->onStatus = [this] (const juce::String& text) { statuses.add (text); };
        view->openMenu = [this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> result) {
            menus.push_back ({ menu, std::move (result) });
        };
        settle();
    }

    /** Starts the history afresh after a test set things up directly. */
    void settle()
    {
        processor->parameterState.copyState();
        processor->undoManager.clearUndoHistory();
        processor->undoManager.beginNewTransaction();
    }

    void TearDown() override
    {
        view.reset();
        processor->removeListener (&gestures);
        processor.reset();
    }

    //==============================================================================
    const Rack& rack() const { return processor->rack; }
    const tessarin::Patch& patch (int wind = 0) const { return processor->rack.patches[(size_t) wind]; }
    const tessarin::RackModule& module (int id, int wind = 0) const { return *patch (wind).findModule (id); }

    juce::Point<float> knobPoint (int id, int k, int wind = 0) const { return tessarin::ui::rackfloor::knobCentre (module (id, wind), k); }
    juce::Point<float> outPoint (int id, int port, int wind = 0) const { return tessarin::ui::rackfloor::outputCentre (module (id, wind), port); }
    juce::Point<float> inPoint (int id, int port, int wind = 0) const { return tessarin::ui::rackfloor::inputCentre (module (id, wind), port); }
    juce::Point<float> titlePoint (int id, int wind = 0) const
    {
        return tessarin::ui::rackfloor::boxBounds (module (id, wind)).getTopLeft() + juce::Point<float> (30.0f, 8.0f);
    }

    //==============================================================================
    static juce::ModifierKeys left (bool shift = false)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        down = p;
        view->mouseDown (mouseAt (*view, p, p, mods));
    }

    void dragTo (juce::Point<float> p, bool shift = false) { view->mouseDrag (mouseAt (*view, p, down, left (shift))); }
    void release (juce::Point<float> p) { view->mouseUp (mouseAt (*view, p, down, left())); }

    /** Press, move in `steps` steps to `to`, release there. */
    void drag (juce::Point<float> from, juce::Point<float> to, int steps = 4, bool shift = false)
    {
        press (from);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps), shift);
        release (to);
    }

    void click (juce::Point<float> p)
    {
        press (p);
        release (p);
    }

    void rightClick (juce::Point<float> p)
    {
        press (p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
        release (p);
    }

    void doubleClick (juce::Point<float> p)
    {
        click (p);
        click (p);
        view->mouseDoubleClick (mouseAt (*view, p, p, left(), 2));
    }

    void hover (juce::Point<float> p) { view->mouseMove (mouseAt (*view, p, p, juce::ModifierKeys())); }

    //==============================================================================
    /** The label of the newest undo step ("" when there is none). */
    juce::String lastStep() const
    {
        return processor->undoManager.canUndo() ? historyStepLabel (processor->undoManager.getUndoDescription()) : juce::String();
    }

    int steps() const { return processor->undoManager.getUndoDescriptions().size(); }

    float plain (int index) const { return processor->rawValues[(size_t) index]->load(); }

    /** The id of the menu item whose text is `text`, searched through the sub-menus. */
    static int itemId (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return it.getItem().itemID;
        return 0;
    }

    /** The texts of a menu's own items (headers, sub-menu entries and items), in order. */
    static juce::StringArray itemTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return texts;
    }

    /** Picks item `id` of the newest menu, as the pop-up would. */
    void choose (int id)
    {
        ASSERT_FALSE (menus.empty());
        menus.back().result (id);
    }

    std::unique_ptr<VyraCorvessaProcessor> processor;
    std::unique_ptr<RackView> view;
    GestureCounter gestures;
    juce::StringArray statuses;
    std::vector<OpenedMenu> menus;
    int compiles = 0;
    juce::Point<float> down;
};

} // namespace vyra::test
