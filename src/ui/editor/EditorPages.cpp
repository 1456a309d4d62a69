// The editor's side of its pages: the doors through which THE TALVEN page and the layer pages
// reach the editor (their Host interfaces), and the building of the pages with their parts of
// the layout, the tick, the painting and the tools.
#include "ui/editor/VyraCorvessaEditor.h"

#include <algorithm>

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
    double highResolutionMs() const override { return editor.clock.highResolutionMs(); }
    void showStatus (const juce::String& text) override { editor.showHint (text); }
    // The menu is looked up at the time of the call, so the page may hold this door before any
    // menu is set; while the slot is empty the request does nothing, where calling an empty
    // function would throw.
    void showMidiMenu (int target, juce::Component* near) override
    {
        if (editor.tools.showMidiMenu)
            editor.tools.showMidiMenu (target, near);
    }

protected:
    // A plain reference: the door owns nothing and must not outlive the editor that made it.
    VyraCorvessaEditor& editor;
};

class TalvenDoor final : public EditorDoor<TalvenPage::Host>
{
public:
    using EditorDoor::EditorDoor;

    void selectLane (int lane) override { editor.selectLane (lane); }
    void beginPressStep() override { editor.beginPressStep(); }
    // A control of a lane goes into two lists, its lane's and the page's; a lane outside the
    // range, such as -1, puts it in the page's list alone. Nothing here looks for duplicates, so a
    // component handed over twice is listed twice.
    void showOnTalvenPage (juce::Component& c, int lane) override
    {
        if (lane >= 0 && lane < (int) editor.laneControls.size())
            editor.laneControls[(size_t) lane].push_back (&c);
        editor.talvenPageComponents.push_back (&c);
    }
    ControlBindings& controlBindings() override { return editor.bindings; }
    // Passing false raises the strip without giving it the keyboard focus.
    void raiseVaivenStrip() override { editor.vaivenStrip.toFront (false); }
};

class LayerDoor final : public EditorDoor<LayerPages::Host>
{
public:
    using EditorDoor::EditorDoor;

    int currentPage() const override { return editor.currentPage; }
    bool floorShown() const override { return editor.floorShown; }
    void selectPage (int page) override { editor.selectPage (page); }
    void showFloor (bool floor) override { editor.showFloor (floor); }
    // Unlike the TALVEN door, this one searches the list first, so a component handed over again
    // keeps its single entry.
    void showOnLayerPages (juce::Component& c) override
    {
        auto& list = editor.layerPageComponents;
        if (std::find (list.begin(), list.end(), &c) == list.end())
            list.push_back (&c);
    }
    const vyra::WindsDisplay& windsDisplay() const override { return editor.windsDisplay; }
    float outputPeak() const override { return editor.engineSnapshot.outputPeak; }
    const juce::String& warningText() const override { return editor.warningText; }
    // Changes the text in the bindings' records for this knob and repaints nothing itself; a knob
    // without a record is left alone.
    void setKnobCaption (juce::Slider& knob, const juce::String& caption) override
    {
        for (auto& label : editor.bindings.knobLabels)
            if (label.knob == &knob)
                label.label = caption;
    }
    // Emptying the list makes the next markHeard tick resize it with fresh entries and look each
    // shown name up again. Without this a renamed item would keep its old text until another item
    // was picked.
    void choiceNamesChanged() override { editor.choiceMarksFrom.clear(); }
    // The floor's slot may hold no view, and then there is nothing to repaint.
    void repaintFloor() override
    {
        if (auto* floor = editor.views[(size_t) ViewSlot::floor])
            floor->repaint();
    }
    std::unique_ptr<juce::FileChooser>& fileChooser() override { return editor.presetChooser; }
    vyra::corvessa::ui::MorphEdit& morphEdit() override { return editor.morphEdit; }
};
} // namespace

std::unique_ptr<TalvenPage::Host> VyraCorvessaEditor::makeTalvenHost() { return std::make_unique<TalvenDoor> (*this); }

std::unique_ptr<LayerPages::Host> VyraCorvessaEditor::makeLayerHost() { return std::make_unique<LayerDoor> (*this); }

// Each page is built before its hooks are set, so no hook can reach a page whose parts do not
// exist yet. The hooks capture the editor and read its members when they run. Call this once: the
// single slots would merely be replaced, but the layout list grows with each call and would place
// each page again.
void VyraCorvessaEditor::buildPages()
{
    talvenPage.build();
    tools.showModuleMenu = [this] (juce::Point<int> point) { return talvenPage.moduleMenus.showAt (point); };
    pages.layouts.push_back ([this] (const EditorLayout& l) { talvenPage.place (l); });
    pages.laneShown = [this] (int lane) { talvenPage.laneShown (lane); };
    // The tick fills engineSnapshot just before it calls this, so the page draws the state of the
    // same tick.
    pages.talvenFrame = [this] { talvenPage.frame (engineSnapshot); };

    layers.build();
    // These pointers lead to the keys inside layers, so they are gathered after its build and hold
    // only while those keys stay where they are.
    variationKeys.clear();
    for (auto& key : layers.variationKeys)
        variationKeys.push_back (&key);
    // The record is not passed on: layOut takes no argument, and the door's layout() gives the
    // layer pages the editor's current one.
    pages.layouts.push_back ([this] (const EditorLayout&) { layers.layOut(); });
    pages.pageShown = [this] (int page) { layers.pageShown (page); };
    pages.layerFrame = [this] { layers.layerFrame(); };
    pages.paintLayerInfo = [this] (juce::Graphics& g) { layers.paintLayerInfo (g); };
    tools.showVariationMenu = [this] (int slot) { layers.showVariationMenu (slot); };

    lfoScopes.build();
}
