#include "processor/steps/UndoValueSync.h"

#include <cmath>

namespace vyra
{

namespace
{
const juce::Identifier idName ("id"), valueName ("value");
}

UndoValueSync::UndoValueSync (juce::AudioProcessorValueTreeState& s, const juce::UndoManager& h)
    : state (s), history (h)
{
    for (auto* parameter : state.processor.getParameters())
        if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (withId->getParameterID());

    for (const auto& id : ids)
        state.addParameterListener (id, this);
}

UndoValueSync::~UndoValueSync()
{
    for (const auto& id : ids)
        state.removeParameterListener (id, this);
}

void UndoValueSync::parameterChanged (const juce::String& parameterId, float newValue)
{
    // The thread is compared without the lock the framework's own message-thread test takes: any
    // thread that sets a value calls this, the audio thread included.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->getCurrentMessageThread() != juce::Thread::getCurrentThreadId()
        || ! history.isPerformingUndoRedo())
        return;

    auto stored = state.state.getChildWithProperty (idName, parameterId);
    if (! stored.isValid())
        return;

    // The state reads its stored value back the same way (as a float), so equal here means the
    // later copy finds nothing to record. A value a host automated to not-a-number is stored as
    // one and comes back as one: written again, it would count as a change (it equals nothing,
    // itself included), set the parameter again and come back here, until the stack runs out.
    if (const auto* value = stored.getPropertyPointer (valueName); value != nullptr)
        if (const auto storedValue = (float) *value; storedValue == newValue || (std::isnan (storedValue) && std::isnan (newValue)))
            return;

    stored.setProperty (valueName, newValue, nullptr);
}

} // namespace vyra
