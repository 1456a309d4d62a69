/*
 * Opens and closes the pad panel inside the editor's Content, with toggleVyraPad as the one path
 * for both. The other entry points check whether a panel is open and then go through that toggle,
 * so the key's state, the layout and the panel change together. The panel's own request to close
 * takes a detour through the message loop.
 */
#include "pad/ui/PadPanelOpener.h"

#include "pad/ui/PadSkinStyle.h"

namespace vyra::pad
{

// content is built from the member host, which is declared before it and so is already filled.
PanelOpener::PanelOpener (Engine& engineToUse, Host hostToUse)
    : engine (engineToUse), host (std::move (hostToUse)), content (host.content)
{
    jassert (content != nullptr);
}

PanelOpener::~PanelOpener()
{
    if (panel != nullptr && content != nullptr)
        content->removeChildComponent (panel.get());
}

void PanelOpener::toggleVyraPad()
{
    if (panel != nullptr)
    {
        if (content != nullptr)
            content->removeChildComponent (panel.get());
        panel.reset();
        if (host.padKey != nullptr)
            host.padKey->setToggleState (false, juce::dontSendNotification);
        if (host.layoutContent)
            host.layoutContent();
        return;
    }

    // The pad panel, the RANDOM dock and the RESET dock share one place: one at a time.
    if (host.randomDockOpen && host.randomDockOpen() && host.toggleRandomDock)
        host.toggleRandomDock();
    if (host.resetDockOpen && host.resetDockOpen() && host.toggleResetPanel)
        host.toggleResetPanel();

    // The docks are dealt with before the panel exists, so a closeIfOpen call coming from their
    // toggles finds nothing to close.
    panel = std::make_unique<Panel> (engine, makePadStyle(), host.midiMenu, host.status);
    panel->onClose = [this] { closePadLater(); };
    panel->onPressStarts = host.pressStarts;

    if (content != nullptr)
    {
        content->addAndMakeVisible (*panel);
        panel->toFront (false);
    }
    if (host.padKey != nullptr)
        host.padKey->setToggleState (true, juce::dontSendNotification);

    if (host.layoutContent)
        host.layoutContent();
    // Placed here as well, so the panel gets its bounds even when layoutContent is empty.
    place();

    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (panel->isShowing())
        panel->grabKeyboardFocus();
}

void PanelOpener::closeIfOpen()
{
    if (panel != nullptr)
        toggleVyraPad();
}

void PanelOpener::reopenForSkin()
{
    if (panel == nullptr)
        return;
    // The panel's style is const, so a new look needs a new panel: the first call closes, the
    // second builds one with a fresh makePadStyle().
    toggleVyraPad();
    toggleVyraPad();
}

void PanelOpener::closePadLater()
{
    juce::MessageManager::callAsync ([opener = juce::WeakReference<PanelOpener> (this)] {
        // The isOpen check keeps a second queued request from opening the panel again after the
        // first has closed it.
        if (opener != nullptr && opener->isOpen())
            opener->toggleVyraPad();
    });
}

void PanelOpener::place()
{
    if (panel != nullptr)
        panel->setBounds (panelBounds());
}

} // namespace vyra::pad
