/*
 * Turns a plain value into the parameter's 0 to 1 scale and sends it to the host between a
 * gesture's begin and end.
 */
#include "processor/ParamUi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vyra
{

void setParameterFromUi (juce::AudioProcessor& processor, int index, float value)
{
    const auto& parameters = processor.getParameters();
    jassert (juce::isPositiveAndBelow (index, parameters.size()));

    // JUCE's array gives a null pointer for an index out of range, so the check below covers that
    // too.
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);

    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

} // namespace vyra
