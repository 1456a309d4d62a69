#include "processor/HostLayout.h"

#include "params/ParamTable.h"
#include "params/ValueText.h"

namespace vyra
{

namespace
{

juce::ParameterID hostId (const juce::String& id)
{
    return { id, hostParameterVersion };
}

/** One host parameter for row `index`, of the framework type its kind asks
    for. Whole numbers and choice indices are truncated toward zero. */
std::unique_ptr<juce::RangedAudioParameter> makeHostParameter (const ParamInfo& row, int index)
{
    switch (row.kind)
    {
        case ParamKind::Int:
            return std::make_unique<juce::AudioParameterInt> (
                hostId (row.id), row.name,
                static_cast<int> (row.minimum), static_cast<int> (row.maximum), static_cast<int> (row.defaultValue),
                juce::AudioParameterIntAttributes().withLabel (row.unit));

        case ParamKind::Toggle:
            return std::make_unique<juce::AudioParameterBool> (hostId (row.id), row.name, row.defaultValue >= 0.5f);

        case ParamKind::Choice:
            return std::make_unique<juce::AudioParameterChoice> (hostId (row.id), row.name, row.choices,
                                                                 static_cast<int> (row.defaultValue));

        case ParamKind::Float:
        default:
            // The same range the conversions use, so 0..1 means one thing everywhere.
            return std::make_unique<juce::AudioParameterFloat> (
                hostId (row.id), row.name, makeParamRange (row), row.defaultValue,
                juce::AudioParameterFloatAttributes()
                    .withLabel (row.unit)
                    .withStringFromValueFunction (makeValueFormatter (index))
                    .withValueFromStringFunction (makeValueParser (index)));
    }
}

} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createHostParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto& table = paramTable();

    for (int i = 0; i < numParams; ++i)
        layout.add (makeHostParameter (table[static_cast<size_t> (i)], i));

    // The pad's axes: X and Y rest in the middle, Z and W at the bottom.
    constexpr float padDefaults[] { 0.5f, 0.5f, 0.0f, 0.0f };
    constexpr const char* axisLetters[] { "X", "Y", "Z", "W" };

    for (int axis = 0; axis < pidx::numPadAxes; ++axis)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            hostId (padAxisIds[axis]), juce::String ("WXYZ ") + axisLetters[axis],
            juce::NormalisableRange<float> (0.0f, 1.0f), padDefaults[axis]));

    return layout;
}

} // namespace vyra
