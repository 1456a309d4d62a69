// The editor's layout, painting and view menu: layoutContent hands the layout record's
// rectangles to the components that exist, paintContent paints in the order the design
// layers it, and the view menu switches skins and sizes and keeps them in the settings.
#include "ui/editor/VyraCorvessaEditor.h"

#include "params/ParamIndex.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/views/look/Skin.h"
#include "ui/views/look/SkinFont.h"

using namespace vyra::corvessa::editor;

void VyraCorvessaEditor::layoutContent()
{
    LayoutInputs inputs;
    inputs.titleWidth = titleWidth (vyra::corvessa::skinFont (24.0f));
    inputs.pad = rawValue (processorRef, vyra::pidx::vaivenPad) > 0.5f;
    if (const auto* dock = docks.getRandomDock())
        inputs.randomDockChips = (int) dock->chips.size();
    if (const auto* dock = docks.getResetDock())
        inputs.resetDockChips = (int) dock->chips.size();
    inputs.historyOpen = historyPanel != nullptr;
    inputs.padPanelOpen = padOpener->isOpen();
    layout = computeLayout (inputs);
    padLaidOut = layout.padLaidOut;

    const auto& bar = layout.topBar;
    nameSpot.setBounds (bar.nameSpot);
    previousKey.setBounds (bar.previousKey);
    presetKey.setBounds (bar.presetKey);
    nextKey.setBounds (bar.nextKey);
    saveKey.setBounds (bar.saveKey);
    juce::Component* icons[] = { &randomKey, &undoKey, &redoKey, &historyKey, &resetKey, &padKey, &midiKey };
    for (size_t k = 0; k < 7; ++k)
        icons[k]->setBounds (bar.iconKeys[k]);
    viewKey.setBounds (bar.viewKey);

    recKey.setBounds (layout.talven.recKey);

    const auto place = [this] (ViewSlot slot, juce::Rectangle<int> bounds) {
        if (auto* view = views[(size_t) slot])
            view->setBounds (bounds);
    };
    place (ViewSlot::talvenView, layout.talven.corvessaView);
    place (ViewSlot::stepKeys, layout.talven.stepKeys);
    place (ViewSlot::vaivenStrip, layout.talven.strip);
    for (int k = 0; k < 4; ++k)
        place ((ViewSlot) ((int) ViewSlot::lfoScope1 + k), layout.talven.lfos[(size_t) k].scope);
    place (ViewSlot::layerFront, layout.layer.front);
    place (ViewSlot::keysStrip, layout.layer.keysStrip);
    floorViewport.setBounds (layout.layer.floorViewport);
    if (auto* floor = views[(size_t) ViewSlot::floor])
        floor->setSize (floorViewSize (layout.layer.floorViewport).getWidth(), floorViewSize (layout.layer.floorViewport).getHeight());

    docks.place();
    if (historyPanel != nullptr)
        historyPanel->setBounds (layout.panels.history);
    padOpener->place();

    for (const auto& placePage : pages.layouts)
        placePage (layout);

    // A page may bring its controls forward (VAIVÉN's pad sliders, which reach under the pad
    // panel): the panel stays above them, or they would cover its keys and take its clicks.
    if (auto* panel = padOpener->getPanel())
        panel->toFront (false);
}

void VyraCorvessaEditor::paintContent (juce::Graphics& g)
{
    const auto& pal = vyra::corvessa::currentPalette();
    const auto raw = [this] (int index) { return rawValue (processorRef, index); };

    // THE TALVEN view repaints every tick and covers its inside with an opaque fill: the ground,
    // frames and captions under it are left out.
    if (const auto& view = talvenPage.corvessaView; view.isVisible())
        g.excludeClipRegion (view.opaqueInterior() + view.getPosition());
    if (g.isClipEmpty())
        return; // a repaint inside that view: nothing here shows

    painter.paintBackground (g, pal);
    painter.paintTitle (g, pal, engineSnapshot.heatGlow);
    painter.paintStatus (g, pal, statusText);
    painter.paintPresetFrame (g, pal, presetKey.getBounds());
    painter.paintSharedSections (g, layout, raw);
    if (pages.paintLayerInfo)
        pages.paintLayerInfo (g);

    if (currentPage >= 0)
    {
        painter.paintEdgeStrips (g, pal);
        painter.paintKnobCaptions (g, pal, bindings.knobLabels);
        return;
    }

    painter.paintTalvenSections (g, layout, raw);
    painter.paintEdgeStrips (g, pal);
    TalvenPaintState state;
    state.raw = raw;
    state.warningText = warningText;
    state.selectedLane = selectedLane;
    state.recLane = laneRecLane (processorRef);
    state.standalone = isStandalone (processorRef);
    painter.paintKnobCaptions (g, pal, bindings.knobLabels);
    painter.paintTalvenMarks (g, pal, layout, state);
}

//==============================================================================
void VyraCorvessaEditor::showViewMenu()
{
    juce::PopupMenu menu;
    for (const auto& item : viewMenuItems (vyra::corvessa::currentSkin, getWidth(), sizeRules.refresh()))
    {
        if (item.id == 0)
            menu.addSectionHeader (item.text);
        else
            menu.addItem (item.id, item.text, item.enabled, item.ticked);
    }

    juce::Component::SafePointer<VyraCorvessaEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&viewKey), [safe] (int id) {
        if (safe != nullptr)
            safe->viewMenuResult (id);
    });
}

void VyraCorvessaEditor::viewMenuResult (int id)
{
    if (id <= 0)
        return;
    const auto choice = decodeViewMenuResult (id);
    if (choice.skin >= 0)
    {
        applySkin (choice.skin);
        return;
    }
    // A size the room does not hold is not offered (its item is disabled), whatever asks.
    if (choice.scale <= 0.0f || ! sizeOffered (choice.scale, sizeRules.refresh()))
        return;

    setSize (juce::roundToInt (designWidth * (double) choice.scale), juce::roundToInt (designHeight * (double) choice.scale));
    if (auto* file = settingsFromFile())
    {
        // Stored as the table's decimal (1.15, not the nearest float's long expansion).
        file->setValue ("scale", std::round ((double) choice.scale * 100.0) / 100.0);
        file->saveIfNeeded();
    }
}

namespace
{
/** Repaints every view; a choice box also lays its text out again, because the look-and-feel
    gives the text its skin's ink only when the box is laid out. */
void repaintAll (juce::Component& c)
{
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
        box->resized();

    c.repaint();
    for (auto* child : c.getChildren())
        repaintAll (*child);
}
} // namespace

void VyraCorvessaEditor::applySkin (int skin)
{
    vyra::corvessa::currentSkin = skin;
    lookAndFeel.applySkinColours();
    padOpener->reopenForSkin();
    layoutContent();
    if (auto* file = settingsFromFile())
    {
        file->setValue ("skin", skin);
        file->saveIfNeeded();
    }
    repaintAll (content);
    repaint();
}
