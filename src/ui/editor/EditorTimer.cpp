// The editor's 33 ms tick and what drives it: it mirrors the processor into the editor (preset
// name, MIDI learn, the RANDOM action, THE TALVEN's snapshot, VAIVÉN's PAD layout, the REC key,
// the warning line, the heard marks, the winds' display) and lets the status line expire. It changes no
// parameter and makes no undo step, and repaints only what changed. It skips a beat while a host's
// call holds the processor's messageWork.
#include "ui/editor/VyraCorvessaEditor.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/editor/WarningLine.h"

#include <cmath>

namespace
{
using namespace vyra::corvessa::editor;

bool above (const VyraCorvessaProcessor& p, int index) { return rawValue (p, index) > 0.5f; }

VyraCorvessaEditor::SwitchMask sectionSwitches (const VyraCorvessaProcessor& p)
{
    using namespace vyra::pidx;
    VyraCorvessaEditor::SwitchMask mask;
    const int flags[] = { wavesOn, fbOn, heatOn, tapsOn, echoOn, spaceOn, env3On, vaivenOn };
    for (size_t k = 0; k < 8; ++k)
        mask.flags[k] = above (p, flags[k]) ? 1 : 0;
    const bool anyLfo = above (p, lfo1On) || above (p, lfo2On) || above (p, lfo3On) || above (p, lfo4On);
    mask.word = (above (p, seqOn) ? 1u : 0u) | (above (p, hold) ? 1u << 8 : 0u) | (anyLfo ? 1u << 16 : 0u);
    return mask;
}

VyraCorvessaEditor::SwitchMask layerSwitches (const VyraCorvessaProcessor& p)
{
    VyraCorvessaEditor::SwitchMask mask;
    for (int w = 0; w < 4; ++w)
    {
        mask.flags[(size_t) (2 * w)] = above (p, 413 + 48 * w) ? 1 : 0;     // the wind's ON
        mask.flags[(size_t) (2 * w + 1)] = above (p, 456 + 48 * w) ? 1 : 0; // its ARP
    }
    mask.word = above (p, vyra::pidx::talvenOn) ? 1u : 0u;
    return mask;
}

} // namespace

vyra::corvessa::editor::FrameTick::Callbacks VyraCorvessaEditor::frameTickCallbacks()
{
    vyra::corvessa::editor::FrameTick::Callbacks callbacks;
    callbacks.tick = [this] (bool onRefresh) {
        // The processor's work first, so this tick already shows what it did.
        if (onRefresh)
            processorRef.timerCallback();
        timerCallback();
    };
    callbacks.sourceChanged = [this] (bool onRefresh) { processorRef.setTickedByEditor (onRefresh); };
    return callbacks;
}

void VyraCorvessaEditor::timerCallback()
{
    // A host's program, save or restore call on another thread may be replacing what this
    // reads: the tick waits for the next rather than show a sound half replaced.
    const juce::ScopedTryLock hold (processorRef.messageWork);
    if (! hold.isLocked())
        return;

    auto& p = processorRef;
    const auto nowMs = clock.milliseconds();

    if (p.held.name != presetKey.getButtonText())
        presetKey.setButtonText (p.held.name);

    // What a restored project could not keep (a later version's modules, a module off the
    // floor), said once, also when the editor opens after the restore.
    if (const auto note = p.restoredNote.take(); note.isNotEmpty())
        showHint (note);

    // The RANDOM dock's roll state, then the MIDI action RANDOM (which opens the dock and rolls).
    docks.timerTick();

    midiKey.setToggleState (learnTarget (p) >= 0, juce::dontSendNotification);
    tooltipWindow.lookAgain();

    // THE TALVEN's snapshot; the page's views take it in talvenFrame.
    const float oldGlow = engineSnapshot.heatGlow;
    p.engine.fillSnapshot (engineSnapshot);
    if (pages.talvenFrame)
        pages.talvenFrame();
    if (vaivenStrip.shownChanged())
        vaivenStrip.repaint();

    if (above (p, vyra::pidx::vaivenPad) != padLaidOut)
    {
        layoutContent();
        repaintContentArea (layout.talvenFrames[11]);
    }

    if (std::abs (engineSnapshot.heatGlow - oldGlow) > 0.01f)
        repaintContentArea ({ 20, 10, 360, 36 });

    if (const int rec = laneRecLane (p); rec != shownRecLane)
    {
        shownRecLane = rec;
        recKey.setToggleState (rec >= 0, juce::dontSendNotification);
        recKey.setButtonText (rec >= 0 ? "REC " + juce::String (rec + 1) : juce::String ("REC"));
        repaintContentArea (recKey.getBounds().expanded (8));
    }

    WarningInputs warning;
    warning.raw = [&p] (int index) { return rawValue (p, index); };
    warning.talvenNoteOns = talvenNoteOns (p);
    warning.windNoteOns = windNoteOns (p);
    warning.recLane = laneRecLane (p);
    warning.selectedLane = selectedLane;
    warning.anyShoreSet = anyShoreSet (p);
    if (auto text = vyra::corvessa::editor::warningText (warning); text != warningText)
    {
        warningText = text;
        repaintContentArea (currentPage < 0 ? juce::Rectangle<int> (24, 112, 716, 28) : layout.layerFrames[0]);
    }

    markHeard (nowMs);

    p.copyWindsDisplay (windsDisplay);
    if (tabsChanged())
        repaintContentArea (layout.tabStrip.expanded (2));

    if (currentPage >= 0)
    {
        if (floorShown)
        {
            rackView.display = windsDisplay;
            rackView.repaint();
        }
        if (pages.layerFrame)
            pages.layerFrame();
        if (const auto mask = layerSwitches (p); ! (mask == layerSwitchMask))
        {
            layerSwitchMask = mask;
            content.repaint();
        }
        repaintContentArea (layout.layerFrames[10]);
    }

    if (pages.lfoFrame)
        pages.lfoFrame();

    if (const auto mask = sectionSwitches (p); ! (mask == sectionSwitchMask))
    {
        sectionSwitchMask = mask;
        content.repaint();
    }

    if (statusText.isNotEmpty() && learnTarget (p) < 0 && (juce::uint32) (nowMs - statusStamp) > 5000)
    {
        statusText.clear();
        repaintContentArea ({ 240, 48, 720, 15 });
    }
}

bool VyraCorvessaEditor::tabsChanged()
{
    // What the page tabs show: each one's on switch and its level meter (THE TALVEN's output
    // peak, each wind's level), as the tabs' painter scales them.
    tabInputs.begin();
    tabInputs.add ((float) vyra::corvessa::currentSkin);
    tabInputs.add ((float) currentPage);
    for (int t = 0; t < 5; ++t)
    {
        tabInputs.add (above (processorRef, t == 0 ? vyra::pidx::talvenOn : vyra::pidx::windRow (t - 1, vyra::pidx::wind::on)) ? 1.0f : 0.0f);
        tabInputs.add (juce::jlimit (0.0f, 1.0f, t == 0 ? engineSnapshot.outputPeak * 1.6f : windsDisplay.level[(size_t) (t - 1)] * 2.0f));
    }
    return tabInputs.changed();
}

void VyraCorvessaEditor::markHeard (juce::uint32 nowMs)
{
    namespace ui = vyra::corvessa::ui;
    auto& p = processorRef;
    const bool live = audioIsLive (p, nowMs);
    const auto parameterOf = [&p] (int index) { return p.parameters[(size_t) juce::jlimit (0, vyra::numParams - 1, index)]; };

    // Only this tick sets or removes a knob's mark, and from these inputs alone: when they are
    // what the mark was last worked out from, it stands as it is (most ticks, for most knobs).
    knobMarksFrom.resize (bindings.heardKnobs.size());
    for (size_t n = 0; n < bindings.heardKnobs.size(); ++n)
    {
        const auto& [knob, index] = bindings.heardKnobs[n];
        auto* parameter = parameterOf (index);
        const vyra::corvessa::editor::HeardInputs inputs { ui::heardValueWhile (p, index, true), rawValue (p, index), live, true };
        if (inputs == knobMarksFrom[n] || ! showsInEditor (knob))
            continue;
        knobMarksFrom[n] = inputs;
        if (ui::putKnobMark (*knob, ui::knobMarkFor (live, parameter->convertTo0to1 (inputs.heard), parameter->getValue())))
            knob->repaint();
    }

    for (const auto& [button, index] : bindings.heardSwitches)
        if (ui::putSwitchMark (*button, ui::switchMarkFor (live, ui::heardValueWhile (p, index, live), rawValue (p, index))))
            button->repaint();

    const auto& table = vyra::paramTable();
    choiceMarksFrom.resize (bindings.heardChoices.size());
    for (size_t n = 0; n < bindings.heardChoices.size(); ++n)
    {
        const auto& [box, index] = bindings.heardChoices[n];
        if (! showsInEditor (box))
            continue;
        // A pick from the box reaches its attachment a message later. Until then the box's text is
        // the pick: a text put over it now would read as no pick at all, and the attachment would
        // send the parameter to the first item.
        if (const int picked = box->getSelectedItemIndex(); picked >= 0 && picked != attachedItem (*box, *p.parameters[(size_t) index]))
            continue;
        const auto heard = ui::choiceHeardFor (live, ui::heardValueWhile (p, index, live), rawValue (p, index));
        const int shown = heard.shown;
        // The box's own item: the parameter's choice name, or for a box that names its items
        // itself (a wind's WAVE, named by its OSC MODE) the name it shows now. Looking an item
        // up walks the box's menu (and allocates), so the name is kept until the item shown
        // changes or the box's items are renamed (which forgets every kept name).
        auto& from = choiceMarksFrom[n];
        if (! from.known || from.shown != shown)
        {
            const auto& choices = table[(size_t) juce::jlimit (0, vyra::numParams - 1, index)].choices;
            from.text = (shown >= 0 && shown < box->getNumItems()) ? box->getItemText (shown)
                        : (shown >= 0 && shown < choices.size())   ? choices[shown]
                                                                   : juce::String();
            from.shown = shown;
            from.known = true;
        }
        const auto& text = from.text;

        juce::Label* label = nullptr;
        for (auto* child : box->getChildren())
            if ((label = dynamic_cast<juce::Label*> (child)) != nullptr)
                break;
        if (label == nullptr)
            continue;

        const bool marked = ui::putChoiceMark (*box, heard.differs);
        if (! marked && label->getText() == text)
            continue;
        label->setText (text, juce::dontSendNotification);
        box->repaint();
    }
}
