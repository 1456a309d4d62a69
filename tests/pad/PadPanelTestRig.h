#pragma once
// The pad panel over the pad test rig's engine, 700 x 300 as the editor makes it, in the look
// of a chosen skin, with its timer stopped (tests tick it themselves), its status texts and MIDI
// menu calls recorded, and mouse, wheel and key events made by hand.

#include "PadTestRig.h"

#include "pad/PadState.h"
#include "pad/ui/PadPanel.h"
#include "params/ParamIndex.h"
#include "ui/UiTestSupport.h"

#include <dlfcn.h>
#include <memory>
#include <vector>

namespace vyra::padtest
{

/** Runs the message loop for `ms` milliseconds: async calls and modal callbacks arrive. */
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until `done` holds, for at most `ms` milliseconds (a loaded machine
    can take a while to put a window up). Returns whether it holds. */
template <typename Done>
inline bool pumpMessagesUntil (Done&& done, int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return done();
}

/** For tests that open windows (pop-up menus, the name prompt). A display without a window
    manager has no WM_STATE atom, which JUCE 7 asks about for every new window; outside a
    standalone application JUCE leaves Xlib's default error handler in place, and that one ends
    the process on the error. */
inline void ignoreXErrors()
{
    static const bool installed = [] {
        using Handler = int (*) (void*, void*);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
            if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (installed);
}

struct MidiMenuCall
{
    std::vector<int> axes;
    juce::String title;
    juce::Component* target = nullptr;
};

class PanelRig : public PadRig
{
public:
    explicit PanelRig (int skin = corvessa::ACERO, pad::Style styleToUse = {}) : look (skin), style (std::move (styleToUse))
    {
        makePanel();
    }

    ~PanelRig() { panel.reset(); }

    /** A new panel (the old one goes first), over the engine as it is now. */
    void makePanel()
    {
        panel.reset();
        panel = std::make_unique<pad::Panel> (
            *engine, style,
            [this] (std::vector<int> axes, const juce::String& title, juce::Component* target) {
                midiCalls.push_back ({ std::move (axes), title, target });
            },
            [this] (const juce::String& text) { statuses.add (text); });
        panel->stopTimer();
        panel->setBounds (0, 0, 700, 300);
    }

    /** The engine over a setup changed by `change`, and a panel over it. */
    template <typename Change>
    void remakeWithSetup (Change&& change)
    {
        panel.reset();
        engine.reset();
        auto setup = pad::makePadSetup (state, templateFile());
        change (setup);
        engine = std::make_unique<pad::Engine> (state, std::move (setup), time.clock(), 0);
        makePanel();
    }

    juce::ValueTree pad() { return pad::padTree (state); }
    juce::var property (const juce::String& key) { return pad().getProperty (key); }

    /** Sets a "PAD" property outside the undo history, as a restored state would. */
    void store (const juce::String& key, const juce::var& value) { pad().setProperty (key, value, nullptr); }

    float axisValue (int k) { return axis (k).getValue(); }
    void setAxis (int k, float v) { axis (k).setValueNotifyingHost (v); }

    /** A press, drags through `path` and the release, all at panel pixels. */
    void touch (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel->mouseDown (test::mouseAt (*panel, at, at, mods));
    }
    void drag (juce::Point<float> to, juce::Point<float> from, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        panel->mouseDrag (test::mouseAt (*panel, to, from, mods));
    }
    void release (juce::Point<float> at)
    {
        panel->mouseUp (test::mouseAt (*panel, at, at, juce::ModifierKeys()));
    }

    test::LookScope look;
    pad::Style style;
    juce::StringArray statuses;
    std::vector<MidiMenuCall> midiCalls;
    std::unique_ptr<pad::Panel> panel;
};

/** The pad area of the 700 x 300 panel and its inner square (the dot's travel). */
inline const juce::Rectangle<int> padArea { 218, 42, 332, 246 };
inline const juce::Rectangle<float> innerPad { 226.0f, 50.0f, 316.0f, 230.0f };

/** The panel pixel of pad values (u, v). */
inline juce::Point<float> padPoint (float u, float v)
{
    return { innerPad.getX() + u * innerPad.getWidth(), innerPad.getBottom() - v * innerPad.getHeight() };
}

/** The items of a menu (section headers and separators included), depth first when `deep`. */
inline std::vector<juce::PopupMenu::Item> menuItems (const juce::PopupMenu& menu, bool deep = false)
{
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, deep); it.next();)
        items.push_back (it.getItem());
    return items;
}

} // namespace vyra::padtest
