// What the editor itself does with the mouse events of all its children and with keys: every
// ordinary press opens one undo transaction, named at the release after what changed; right
// clicks open the variation, MIDI or module menu; the status line; the shortcuts and Escape.
// A press that draws a MORPH reach on a layer knob is MORPH EDIT's (ui/views/morph) to the release.
#include "ui/editor/VyraCorvessaEditor.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/editor/EditorKeys.h"
#include "ui/editor/GestureLabel.h"
#include "ui/editor/ProcessorLink.h"

#include <utility>

using namespace vyra::corvessa::editor;

void VyraCorvessaEditor::plainValues (float* into) const
{
    for (int i = 0; i < vyra::numParams; ++i)
    {
        const auto* parameter = processorRef.parameters[(size_t) i];
        into[i] = parameter->convertFrom0to1 (parameter->getValue());
    }
}

bool VyraCorvessaEditor::liesInside (const juce::Component* hit, const juce::Component* view) const
{
    return view != nullptr && hit != nullptr && (hit == view || view->isParentOf (hit));
}

bool VyraCorvessaEditor::showsInEditor (const juce::Component* c) const
{
    // Shown on the page in view: it and every parent up to the editor are visible. (Not the
    // framework's isShowing, which also asks whether the host has put the window on screen.)
    for (; c != nullptr && c != this; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return c == this;
}

bool VyraCorvessaEditor::isSelfNamingView (const juce::Component* hit) const
{
    for (const auto* view : selfNamingViews)
        if (liesInside (hit, view))
            return true;
    return false;
}

void VyraCorvessaEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* hit = e.eventComponent;

    if (e.mods.isRightButtonDown())
    {
        for (size_t k = 0; k < variationKeys.size(); ++k)
        {
            if (hit == variationKeys[k])
            {
                if (tools.showVariationMenu)
                    tools.showVariationMenu ((int) k);
                return;
            }
        }

        if (liesInside (hit, views[(size_t) ViewSlot::floor]))
            return;

        static const juce::Identifier midiTarget ("midiTarget");
        for (auto* c = hit; c != nullptr; c = c->getParentComponent())
        {
            if (const auto* target = c->getProperties().getVarPointer (midiTarget))
            {
                if ((int) *target >= 0)
                {
                    if (tools.showMidiMenu)
                        tools.showMidiMenu ((int) *target, hit);
                    return;
                }
                break;
            }
        }

        if (hit == &content && currentPage == -1 && tools.showModuleMenu)
            if (tools.showModuleMenu (e.getEventRelativeTo (&content).getPosition()))
                return;
    }

    // MORPH EDIT: a press on a layer front's knob (which lets the mouse through) draws its reach.
    if (! e.mods.isRightButtonDown() && currentPage >= 0 && ! floorShown && hit == &content)
        if (morphEdit.pressLayerKnob (e.getEventRelativeTo (&content).getPosition()))
            return;

    // A view that changed a parameter at this press has begun the press's step already.
    if (std::exchange (pressStepBegun, false))
        return;

    // The views that name their own undo steps open their transaction at the press; one of
    // ours opened after theirs would split the gesture and leave its change unnamed.
    beginOrdinaryPress (! isSelfNamingView (hit));
}

void VyraCorvessaEditor::beginOrdinaryPress (bool openTransaction)
{
    plainValues (gestureSnapshot.data());
    ++gestureCount;
    if (openTransaction)
    {
        flushParameterChanges (processorRef);
        processorRef.undoManager.beginNewTransaction();
    }
}

void VyraCorvessaEditor::beginPressStep()
{
    beginOrdinaryPress (true);
    pressStepBegun = true;
}

void VyraCorvessaEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (morphEdit.dragsLayerKnob())
        morphEdit.dragLayerKnob (juce::roundToInt (e.getEventRelativeTo (&content).position.y), e.mods.isShiftDown());
}

void VyraCorvessaEditor::mouseUp (const juce::MouseEvent&)
{
    if (morphEdit.releaseLayerKnob())
        return;

    labelGestureStep();

    // An attachment may report its change only after the button is up: name the step again
    // a little later, unless a new press came meanwhile.
    relabelAfterDelay.gesture = gestureCount;
    relabelAfterDelay.startTimer (300);
}

void VyraCorvessaEditor::BoxChoices::comboBoxChanged (juce::ComboBox* box)
{
    // Heard before the box's attachment: a box that only follows its parameter (moved by the
    // attachment for a host, an undo, a preset) shows the parameter's own choice already.
    const int index = box->getProperties().getWithDefault ("midiTarget", -1);
    if (index < 0 || index >= vyra::numParams)
        return;
    if (box->getSelectedItemIndex() == attachedItem (*box, *editor.processorRef.parameters[(size_t) index]))
        return;

    // The player's choice: a step of its own, named once the attachment has set the parameter.
    editor.beginOrdinaryPress (true);
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VyraCorvessaEditor> (&editor), gesture = editor.gestureCount] {
            if (safe != nullptr && safe->gestureCount == gesture)
                safe->labelGestureStep();
        });
}

bool VyraCorvessaEditor::BoxChoices::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* box = dynamic_cast<juce::ComboBox*> (origin);
    if (box == nullptr)
        return false;
    int delta = 0;
    if (key == juce::KeyPress (juce::KeyPress::upKey) || key == juce::KeyPress (juce::KeyPress::leftKey))
        delta = -1;
    else if (key == juce::KeyPress (juce::KeyPress::downKey) || key == juce::KeyPress (juce::KeyPress::rightKey))
        delta = 1;
    const int index = box->getProperties().getWithDefault ("midiTarget", -1);
    if (delta == 0 || index < 0 || index >= vyra::numParams)
        return false;

    // A box on a page out of view keeps what it holds, should the focus still be on it (a closing
    // pop-up may hand it back there): the player would change a setting without seeing it.
    if (! editor.showsInEditor (box))
        return true;

    // While audio plays the box's text is the item heard (a lane may move the choice), which
    // the box itself takes for no item at all: its own stepping would start before the first.
    const int items = box->getNumItems();
    for (int i = attachedItem (*box, *editor.processorRef.parameters[(size_t) index]) + delta; juce::isPositiveAndBelow (i, items); i += delta)
    {
        if (box->isItemEnabled (box->getItemId (i)))
        {
            // At once: a tick in between would put the heard text back before the attachment read the choice.
            box->setSelectedItemIndex (i, juce::sendNotificationSync);
            break;
        }
    }
    return true;
}

void VyraCorvessaEditor::RelabelTimer::timerCallback()
{
    stopTimer();
    const juce::ScopedLock hold (editor.processorRef.messageWork); // the history is shared with a host's calls
    if (editor.gestureCount == gesture)
        editor.labelGestureStep();
}

void VyraCorvessaEditor::labelGestureStep()
{
    auto& undo = processorRef.undoManager;
    flushParameterChanges (processorRef);
    if (undo.getNumActionsInCurrentTransaction() < 1 || undo.getCurrentTransactionName().isNotEmpty())
        return;

    std::array<float, vyra::numParams> now {};
    plainValues (now.data());
    const auto label = gestureLabel (gestureSnapshot.data(), now.data(), [this] (int index, float plain) {
        const auto* parameter = processorRef.parameters[(size_t) index];
        return parameter->getText (parameter->convertTo0to1 (plain), 24);
    });
    undo.setCurrentTransactionName (vyra::makeHistoryStepName (label));
}

void VyraCorvessaEditor::showHint (const juce::String& text)
{
    statusText = text;
    statusStamp = clock.milliseconds();
    repaintContentArea ({ 240, 48, 720, 15 });
}

//==============================================================================
bool VyraCorvessaEditor::keyPressed (const juce::KeyPress& key)
{
    const auto match = matchEditorKey (key, currentPage >= 0);
    switch (match.action)
    {
        case KeyAction::none:
            return false;
        case KeyAction::escape:
            escapeChain();
            return true;
        case KeyAction::undo:
            flushParameterChanges (processorRef);
            processorRef.undoManager.undo();
            return true;
        case KeyAction::redo:
            flushParameterChanges (processorRef);
            processorRef.undoManager.redo();
            return true;
        case KeyAction::page:
            selectPage (match.page);
            return true;
        case KeyAction::swapFloor:
            showFloor (! floorShown);
            return true;
    }
    return false;
}

void VyraCorvessaEditor::escapeChain()
{
    auto& p = processorRef;
    if (learnTarget (p) >= 0)
    {
        cancelLearn (p);
        showHint ("MIDI LEARN CANCELLED");
        return;
    }
    if (docks.closeForEscape())
        return;
    if (padOpener->isOpen())
        toggleVyraPad();
    else if (historyPanel != nullptr)
        toggleHistory();
    else if (creditsPage.isVisible())
        creditsPage.hide();
    else if (morphEdit.canEnd())
        morphEdit.end();
    else if (laneRecLane (p) >= 0)
        recordVetaSteps (p, -1);
    else if (rawValue (p, vyra::pidx::hold) > 0.5f)
    {
        toggleHold (p);
        showHint ("HOLD  |  LET GO  |  THE NOTES ARE RELEASED");
    }
}
