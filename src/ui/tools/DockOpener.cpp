/*
 * Runs the life of the two docks, with the owning pointers as the record of what is open: null
 * means closed, and the toggles, the timer, Escape and the layout branch on that. A toggle ends in
 * open or close; open wires the dock's callbacks back to this class, whose actions call the rolls
 * functions on the processor and write the outcome to the dock if there is one. A dock's own wish
 * to close goes through closeLater first, because its handler is still running at that point.
 */
#include "ui/tools/DockOpener.h"

#include "processor/VyraCorvessaProcessor.h"
#include "processor/rolls/RollSteps.h"
#include "ui/tools/DockContents.h"

namespace vyra::corvessa::ui
{

namespace
{
// These are the keys under which settings are stored and read back, so changing one loses the
// amount and ticks saved under the old name.
constexpr const char* randomKeyName = "random";
constexpr const char* resetKeyName = "reset";
} // namespace

DockOpener::DockOpener (VyraCorvessaProcessor& processorToUse, Host hostToUse)
    : processor (processorToUse), host (std::move (hostToUse))
{
    // A MIDI RANDOM that came while no editor was open had nobody to roll it; taken up now, it
    // would change the sound the moment the editor opens, maybe hours later.
    processor.randomRequest = false;
}

DockOpener::~DockOpener()
{
    // The editor is going: the docks go with it, and their settings of this visit with them.
    for (auto* dock : { randomDock.get(), resetDock.get() })
        if (dock != nullptr && host.content != nullptr)
            host.content->removeChildComponent (dock);
}

int DockOpener::page() const
{
    return host.currentPage ? host.currentPage() : -1;
}

//==============================================================================
void DockOpener::toggleRandomDock()
{
    if (randomDock != nullptr)
        close (randomDock, host.randomKey, randomKeyName);
    else
        open (randomDock, true);
}

void DockOpener::toggleResetPanel()
{
    if (resetDock != nullptr)
        close (resetDock, host.resetKey, resetKeyName);
    else
        open (resetDock, false);
}

void DockOpener::open (std::unique_ptr<RandomDock>& dock, bool random)
{
    // The two docks and the pad panel share one place: one at a time.
    if (random && resetDock != nullptr)
        toggleResetPanel();
    // The toggle is called just when the other dock is open, so it takes its closing branch and
    // cannot come back into open.
    if (! random && randomDock != nullptr)
        toggleRandomDock();
    if (host.closePadPanel)
        host.closePadPanel();

    dock = random ? makeRandomDock() : makeResetDock();

    if (auto* settings = host.settings ? host.settings() : nullptr)
        dock->applyDockSettings (settings->getValue (random ? randomKeyName : resetKeyName));

    // A plain pointer copy names this very dock in onClose, so a late request can be told from one
    // about a dock opened afterwards.
    auto* opened = dock.get();

    if (random)
    {
        dock->onAction = [this] (const juce::StringArray& names, float amount) { rollRandom (names, amount); };
        dock->onOriginal = [this] { toggleOriginal(); };
        const auto state = rolls::rollState (processor);
        dock->setRollState (state.hasRoll, state.showingOriginal);
    }
    else
    {
        dock->onAction = [this] (const juce::StringArray& names, float) { resetTicked (names); };
    }
    dock->onClose = [this, opened, random] { closeLater (opened, random); };

    if (host.content != nullptr)
    {
        host.content->addAndMakeVisible (*dock);
        dock->toFront (false);
    }
    // Without a notification the key's light changes but its click handling does not run, which
    // could otherwise toggle the dock again.
    if (auto* key = random ? host.randomKey : host.resetKey)
        key->setToggleState (true, juce::dontSendNotification);

    if (host.layoutContent)
        host.layoutContent();
    // Called here as well as from the editor's layout, so the dock gets its bounds even when
    // layoutContent is empty.
    place();

    // JUCE expects a component to be on screen before it takes the focus.
    if (dock->isShowing())
        dock->grabKeyboardFocus();
}

// The order matters: the settings text is read while the dock still exists, the dock leaves its
// parent before it is deleted, and the layout runs last, when place() finds a null pointer and
// skips it. The dock parameter refers to the member itself, so reset() is what marks it closed.
void DockOpener::close (std::unique_ptr<RandomDock>& dock, juce::Button* key, const char* settingsKey)
{
    if (auto* settings = host.settings ? host.settings() : nullptr)
    {
        settings->setValue (settingsKey, dock->dockSettingsText());
        settings->saveIfNeeded();
    }

    if (host.content != nullptr)
        host.content->removeChildComponent (dock.get());
    dock.reset();

    if (key != nullptr)
        key->setToggleState (false, juce::dontSendNotification);
    if (host.layoutContent)
        host.layoutContent();
}

void DockOpener::closeRandomDockLater() { closeLater (randomDock.get(), true); }
void DockOpener::closeResetPanelLater() { closeLater (resetDock.get(), false); }

// Both captures turn null when their object dies before the message arrives, so the lambda can
// test them. A null dock, as when nothing is open, ends in the early return.
void DockOpener::closeLater (RandomDock* dock, bool random)
{
    juce::MessageManager::callAsync ([opener = juce::WeakReference<DockOpener> (this),
                                      asking = juce::Component::SafePointer<RandomDock> (dock), random] {
        // Only the dock that asked: not one closed meanwhile, nor a new one opened since.
        if (opener == nullptr || asking == nullptr)
            return;
        if (random && opener->randomDock.get() == asking.getComponent())
            opener->toggleRandomDock();
        else if (! random && opener->resetDock.get() == asking.getComponent())
            opener->toggleResetPanel();
    });
}

//==============================================================================
void DockOpener::timerTick()
{
    if (randomDock != nullptr)
    {
        const auto state = rolls::rollState (processor);
        randomDock->setRollState (state.hasRoll, state.showingOriginal);
    }

    // The flag is cleared before it is acted on, so several requests between two ticks make one
    // roll.
    const bool requested = processor.randomRequest;
    processor.randomRequest = false;

    if (! requested)
        return;

    // The null test is needed because toggling an open dock would close it. A dock opened here has
    // had its stored settings applied by the time it rolls.
    if (randomDock == nullptr)
        toggleRandomDock();
    if (randomDock != nullptr)
        randomDock->rollTicked();
}

// Deletes the dock at once, unlike the deferred onClose path, so it must not be called from inside
// one of the dock's own handlers.
bool DockOpener::closeForEscape()
{
    if (randomDock != nullptr)
        toggleRandomDock();
    else if (resetDock != nullptr)
        toggleResetPanel();
    else
        return false;
    return true;
}

void DockOpener::place()
{
    for (auto* dock : { randomDock.get(), resetDock.get() })
        if (dock != nullptr)
            dock->setBounds (dockBounds ((int) dock->chips.size()));
}

//==============================================================================
void DockOpener::rollRandom (const juce::StringArray& names, float amount)
{
    // The roll goes ahead without a dock too; the pointer is tested afterwards, just for showing
    // the result.
    const auto outcome = rolls::rollRandom (processor, names, amount, page());

    if (randomDock != nullptr)
    {
        randomDock->note = outcome.note;
        randomDock->repaint();
        randomDock->setRollState (outcome.hasRoll, outcome.showingOriginal);
    }
}

void DockOpener::toggleOriginal()
{
    const auto outcome = rolls::toggleOriginal (processor);

    if (randomDock != nullptr)
    {
        randomDock->setRollState (outcome.hasRoll, outcome.showingOriginal);
        randomDock->note = outcome.note;
        randomDock->repaint();
    }
}

void DockOpener::resetTicked (const juce::StringArray& names)
{
    // page() gives -1 when the host has no currentPage function, the same value as THE TALVEN's
    // page.
    const auto note = rolls::resetTicked (processor, names, page());

    if (resetDock != nullptr)
    {
        resetDock->note = note;
        resetDock->repaint();
    }
    // The shores may have been emptied.
    if (! names.isEmpty() && host.repaintStrip)
        host.repaintStrip();
}

} // namespace vyra::corvessa::ui
