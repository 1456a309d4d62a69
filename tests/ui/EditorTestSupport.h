#pragma once
// The editor's tests: a processor and the editor's settings file of this test process's own
// home (emptied before and after each test), an editor with a clock the test moves by hand and
// a display of the test's choosing, and plain-value access to the processor's parameters.

#include "UiTestSupport.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace vyra::test
{

/** Runs the message loop for `ms` milliseconds: timers, async calls and delayed calls fire. */
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** The host's view of the change gestures while it lives: begins and ends per parameter index. */
struct HostGestures final : juce::AudioProcessorListener
{
    explicit HostGestures (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostGestures() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begun[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ended[index]; }

    juce::AudioProcessor& processor;
    std::map<int, int> begun, ended;
};

inline juce::File editorSettingsFile()
{
    return corvessa::editor::editorSettingsOptions().getDefaultFile();
}

/** Writes `key` = `value` into the editor's settings file, as a previous editor would have. */
inline void storeEditorSetting (const juce::String& key, const juce::var& value)
{
    juce::PropertiesFile file (corvessa::editor::editorSettingsOptions());
    file.setValue (key, value);
    file.saveIfNeeded();
}

class EditorTest : public ::testing::Test
{
protected:
    EditorTest()
    {
        editorSettingsFile().deleteFile();
        // The editor measures the display it shows on; here the display is `room`, which holds
        // every size unless a test sets one.
        corvessa::editor::roomMeasure() = [this] (const juce::Component&, bool) { return room; };
    }

    ~EditorTest() override
    {
        editor.reset();
        editorSettingsFile().deleteFile();
        corvessa::currentSkin = corvessa::ACERO;
        corvessa::editor::roomMeasure() = corvessa::editor::measureRoomOnScreen;
    }

    VyraCorvessaEditor& open()
    {
        editor = std::make_unique<VyraCorvessaEditor> (processor);
        editor->clock.milliseconds = [this] { return nowMs; };
        editor->clock.highResolutionMs = [this] { return (double) nowMs; };
        return *editor;
    }

    void setPlain (int index, float plain)
    {
        auto* parameter = processor.parameters[(size_t) index];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    float plain (int index) const
    {
        const auto* parameter = processor.parameters[(size_t) index];
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** Audio that played `ago` ms before the test's clock. */
    void audioPlayed (juce::uint32 ago = 10) { processor.lastCallbackMs.store (nowMs - ago); }

    /** A control (or view) a test binds through the editor: it lives until after the editor. */
    template <typename Control, typename... Args>
    Control& make (Args&&... args)
    {
        auto owned = std::make_unique<Control> (std::forward<Args> (args)...);
        auto& control = *owned;
        controls.push_back (std::move (owned));
        return control;
    }

    juce::uint32 nowMs = 1000000;
    corvessa::editor::EditorRoom room;
    VyraCorvessaProcessor processor;
    std::vector<std::unique_ptr<juce::Component>> controls;
    std::unique_ptr<VyraCorvessaEditor> editor;
};

/** A press and release of `key` with `mods` as the framework delivers them in the editor: the
    key's own handler, then the editor's listener. */
inline void clickInEditor (VyraCorvessaEditor& editor, juce::Component& key, juce::ModifierKeys mods)
{
    const auto at = key.getLocalBounds().getCentre().toFloat();
    key.mouseDown (mouseAt (key, at, at, mods));
    editor.mouseDown (mouseAt (key, at, at, mods));
    key.mouseUp (mouseAt (key, at, at, mods));
    editor.mouseUp (mouseAt (key, at, at, mods));
}

} // namespace vyra::test
