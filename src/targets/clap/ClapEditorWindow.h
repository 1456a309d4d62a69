#pragma once
// The window a CLAP host embeds: a plain component holding whatever editor the processor
// creates, attached to the host's X11 window. It follows the editor's size and tells the host
// when the editor resizes itself.
//
// JUCE's message thread only (the plug-in's gui calls hold the message-manager lock).

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vyra::clap
{

class EditorWindow final : public juce::Component,
                           private juce::ComponentListener
{
public:
    /** Asks `processor` for its editor; `editorResized` hears the editor's own size changes,
        in physical pixels. */
    EditorWindow (juce::AudioProcessor& processor, std::function<void (int, int)> editorResized)
        : onEditorResized (std::move (editorResized))
    {
        setOpaque (true);
        editor.reset (processor.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        editor->addComponentListener (this);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~EditorWindow() override
    {
        if (editor != nullptr)
            editor->removeComponentListener (this);
        editor.reset(); // before the window's peer goes, as the processor expects
        removeFromDesktop();
    }

    bool hasEditor() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Physical pixels per logical one on the display the window shows on. */
    static double scale()
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->scale > 0.0 ? display->scale : 1.0;
        return 1.0;
    }

    /** The host sets the size (physical pixels); the editor follows without telling it back. */
    void setSizeFromHost (int physicalWidth, int physicalHeight)
    {
        const juce::ScopedValueSetter<bool> fromHost (hostResizing, true);
        const auto s = scale();
        editor->setSize (juce::roundToInt (physicalWidth / s), juce::roundToInt (physicalHeight / s));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
    }

private:
    void componentMovedOrResized (juce::Component& component, bool, bool wasResized) override
    {
        if (! wasResized || &component != editor.get())
            return;

        setSize (editor->getWidth(), editor->getHeight());
        if (! hostResizing && onEditorResized != nullptr)
            onEditorResized (juce::roundToInt (getWidth() * scale()), juce::roundToInt (getHeight() * scale()));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void (int, int)> onEditorResized;
    bool hostResizing = false;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};

} // namespace vyra::clap
