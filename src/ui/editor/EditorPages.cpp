// The editor's side of its pages: the door through which THE TALVEN page reaches the editor
// (its Host interface), and the building of the pages with their parts of the layout, the
// tick, the painting and the tools.
#include "ui/editor/VyraCorvessaEditor.h"

using namespace vyra::corvessa::editor;

namespace
{
/** What every page asks, answered by the editor. */
template <typename Interface>
class EditorDoor : public Interface
{
public:
    explicit EditorDoor (VyraCorvessaEditor& e) : editor (e) {}

    void attachSlider (juce::Slider& knob, int index, const juce::String& label, const juce::String& tooltip, juce::String side) override
    {
        editor.attachSlider (knob, index, label, tooltip, std::move (side));
    }
    void attachButton (juce::Button& button, int index, const juce::String& tooltip, juce::String style) override
    {
        editor.attachButton (button, index, tooltip, std::move (style));
    }
    void attachCombo (juce::ComboBox& box, int index, const juce::String& tooltip) override { editor.attachCombo (box, index, tooltip); }
    void plugView (ViewSlot slot, juce::Component& view) override { editor.plugView (slot, view); }
    juce::Component& content() override { return editor.content; }
    const EditorLayout& layout() const override { return editor.layout; }
    juce::uint32 milliseconds() const override { return editor.clock.milliseconds(); }
    void showStatus (const juce::String& text) override { editor.showHint (text); }
    void showMidiMenu (int target, juce::Component* near) override
    {
        if (editor.tools.showMidiMenu)
            editor.tools.showMidiMenu (target, near);
    }

protected:
    VyraCorvessaEditor& editor;
};

class TalvenDoor final : public EditorDoor<TalvenPage::Host>
{
public:
    using EditorDoor::EditorDoor;

    void selectLane (int lane) override { editor.selectLane (lane); }
    void beginPressStep() override { editor.beginPressStep(); }
    void showOnTalvenPage (juce::Component& c, int lane) override
    {
        if (lane >= 0 && lane < (int) editor.laneControls.size())
            editor.laneControls[(size_t) lane].push_back (&c);
        editor.talvenPageComponents.push_back (&c);
    }
    ControlBindings& controlBindings() override { return editor.bindings; }
    void raiseVaivenStrip() override { editor.vaivenStrip.toFront (false); }
};

} // namespace

std::unique_ptr<TalvenPage::Host> VyraCorvessaEditor::makeTalvenHost() { return std::make_unique<TalvenDoor> (*this); }

void VyraCorvessaEditor::buildPages()
{
    talvenPage.build();
    tools.showModuleMenu = [this] (juce::Point<int> point) { return talvenPage.moduleMenus.showAt (point); };
    pages.layouts.push_back ([this] (const EditorLayout& l) { talvenPage.place (l); });
    pages.laneShown = [this] (int lane) { talvenPage.laneShown (lane); };
    pages.talvenFrame = [this] { talvenPage.frame (engineSnapshot, talvenClock); };

    layers.build();
    lfoScopes.build();
}
