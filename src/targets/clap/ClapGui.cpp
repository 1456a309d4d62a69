// The gui extension: the processor's editor embedded in the host's X11 window. Floating
// windows and other window systems are declined. Main thread; every call that touches the
// editor holds the message-manager lock, since JUCE's message thread may be another thread.
#include "targets/clap/ClapPlugin.h"

#include "targets/clap/ClapEditorWindow.h"

#include <cmath>
#include <limits>

namespace vyra::clap
{

namespace
{
// Clamps before the cast, since a host size above the int range would turn negative: 4294967295
// becomes 2147483647 instead of -1.
int toPixels (std::uint32_t physical)
{
    return (int) juce::jmin (physical, (std::uint32_t) std::numeric_limits<int>::max());
}
} // namespace

bool Plugin::guiIsApiSupported (const char* api, bool isFloating) const
{
    return sameId (api, clapWindowApiX11) && ! isFloating;
}

// Holds one editor at a time: a second create fails until guiDestroy has run. It also fails before
// init, when there is no processor to make an editor from.
bool Plugin::guiCreate (const char* api, bool isFloating)
{
    if (processor == nullptr || editor != nullptr || ! guiIsApiSupported (api, isFloating))
        return false;

    const juce::MessageManagerLock lock;
    // Size requests from the window go to the host through this callback. A host without the gui
    // extension or without request_resize is simply not asked.
    editor = std::make_unique<EditorWindow> (*processor, [this] (int width, int height) {
        if (hostGui != nullptr && hostGui->request_resize != nullptr)
            hostGui->request_resize (host, (std::uint32_t) width, (std::uint32_t) height);
    });

    // A window without an editor is dropped at once, because the methods below check only the
    // window before they use getEditor().
    if (! editor->hasEditor())
    {
        editor.reset();
        return false;
    }
    return true;
}

void Plugin::guiDestroy()
{
    if (editor == nullptr)
        return;
    const juce::MessageManagerLock lock;
    editor.reset();
}

bool Plugin::guiGetSize (std::uint32_t* width, std::uint32_t* height)
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    // The host counts physical pixels and the component logical ones, so sizes are multiplied on
    // the way out: a width of 800 at scale 1.5 is reported as 1200.
    const auto scale = EditorWindow::scale();
    *width = (std::uint32_t) juce::roundToInt (editor->getWidth() * scale);
    *height = (std::uint32_t) juce::roundToInt (editor->getHeight() * scale);
    return true;
}

bool Plugin::guiCanResize()
{
    if (editor == nullptr)
        return false;
    const juce::MessageManagerLock lock;
    return editor->getEditor()->isResizable();
}

bool Plugin::guiGetResizeHints (clap_gui_resize_hints* hints)
{
    if (editor == nullptr || hints == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    auto* e = editor->getEditor();
    const bool resizable = e->isResizable();
    const auto* constrainer = e->getConstrainer();
    // A ratio of 0 stands for no fixed proportion, whether the constrainer sets none or there is
    // no constrainer.
    const double ratio = constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0;

    *hints = {};
    hints->can_resize_horizontally = resizable;
    hints->can_resize_vertically = resizable;
    hints->preserve_aspect_ratio = resizable && ratio > 0.0;
    // The hints take whole numbers, so the ratio is written over 1000: 1.6 becomes 1600 to 1000.
    hints->aspect_ratio_width = hints->preserve_aspect_ratio ? (std::uint32_t) std::lround (ratio * 1000.0) : 0;
    hints->aspect_ratio_height = hints->preserve_aspect_ratio ? 1000u : 0u;
    return true;
}

// Only answers which size would fit; the window is not changed until the host calls guiSetSize.
bool Plugin::guiAdjustSize (std::uint32_t* width, std::uint32_t* height)
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    auto* e = editor->getEditor();
    if (! e->isResizable())
        return false;

    const auto scale = EditorWindow::scale();
    // Rounding to logical pixels can move the size even without a constrainer: at scale 3, a width
    // of 1000 becomes 333 and goes back as 999.
    auto bounds = juce::Rectangle<int> (juce::roundToInt (toPixels (*width) / scale), juce::roundToInt (toPixels (*height) / scale));
    if (auto* constrainer = e->getConstrainer())
    {
        const auto current = e->getBounds();
        // The flags name the dragged edges in the order top, left, bottom, right, so the
        // constrainer changes the size from the bottom right corner.
        constrainer->checkBounds (bounds, current, {}, false, false, true, true);
    }

    *width = (std::uint32_t) juce::jmax (1, juce::roundToInt (bounds.getWidth() * scale));
    *height = (std::uint32_t) juce::jmax (1, juce::roundToInt (bounds.getHeight() * scale));
    return true;
}

bool Plugin::guiSetSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr || width == 0 || height == 0)
        return false;

    const juce::MessageManagerLock lock;
    const auto scale = EditorWindow::scale();
    // An editor of fixed size accepts only the size it already has, compared in physical pixels
    // with the same rounding as guiGetSize reports.
    if (! editor->getEditor()->isResizable())
        return (int) width == juce::roundToInt (editor->getWidth() * scale)
               && (int) height == juce::roundToInt (editor->getHeight() * scale);

    editor->setSizeFromHost (toPixels (width), toPixels (height));
    return true;
}

bool Plugin::guiSetParent (const clap_window* window)
{
    if (editor == nullptr || window == nullptr || ! sameId (window->api, clapWindowApiX11) || window->x11 == 0)
        return false;

    const juce::MessageManagerLock lock;
    // The host's window id is passed as the native parent, which makes the editor a child of that
    // window instead of a top-level one. The position set next is therefore relative to the host's
    // window.
    editor->addToDesktop (0, (void*) window->x11);
    editor->setTopLeftPosition (0, 0);
    return editor->isOnDesktop();
}

// Serves both show and hide. Hiding keeps the editor alive, so a later show needs no new
// guiCreate.
bool Plugin::guiShow (bool visible)
{
    if (editor == nullptr)
        return false;

    const juce::MessageManagerLock lock;
    editor->setVisible (visible);
    return true;
}

} // namespace vyra::clap
