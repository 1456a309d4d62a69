#pragma once
// One sheet of every control the look draws, in the current skin: keys and switches of each
// style and state, knobs and faders, choice boxes, section frames, panel frames, icon keys, the
// skin key, a pop-up menu, a tooltip and the skin font. Message thread.

#include "ui/views/look/IconKey.h"
#include "ui/views/look/SkinButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vyra::snapshots
{

class LookGallery : public juce::Component
{
public:
    LookGallery();
    void paint (juce::Graphics& g) override;

private:
    struct KeyCell
    {
        juce::String label, style;
        bool on = false, highlighted = false, down = false, enabled = true;
        int heard = -1; // -1 absent, 0 false, 1 true
    };

    void paintKeys (juce::Graphics& g, juce::Point<int> origin);
    void paintChips (juce::Graphics& g, juce::Point<int> origin);
    void paintMenu (juce::Graphics& g, juce::Point<int> origin);
    void paintTooltip (juce::Graphics& g, juce::Point<int> origin);
    void paintFonts (juce::Graphics& g, juce::Point<int> origin);

    std::vector<KeyCell> keyCells;
    juce::TextButton keyPainter;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::ComboBox>> boxes;
    std::vector<std::unique_ptr<corvessa::ui::IconKey>> iconKeys;
    std::vector<std::unique_ptr<corvessa::ui::SkinButton>> skinKeys;
    juce::Component disabledHolder;
};

} // namespace vyra::snapshots
