/*
 * Makes the starting record of a factory sound and switches single LFOs on in it.
 * makeFactoryPreset lays down the default rack and parameter values, then the category's changes
 * on top, so whatever a caller writes afterwards, setPresetLfo included, wins over both.
 */
#include "presets/FactoryPreset.h"

#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "rackmodel/StartingPatch.h"

#include <cstring>

namespace vyra
{

juce::String textFromLatin1 (const char* bytes)
{
    juce::String text;

    // Going through unsigned char matters where char is signed: byte 0xE9 becomes character 233
    // and not a negative number.
    if (bytes != nullptr)
        for (auto* p = bytes; *p != 0; ++p)
            text += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));

    return text;
}

FactoryPreset makeFactoryPreset (const char* name, const char* category)
{
    FactoryPreset preset;
    preset.rack = tessarin::resetWindPatches();
    preset.name = textFromLatin1 (name);
    preset.category = textFromLatin1 (category);
    copyParamDefaults (preset.values.data());

    // A null category matches no word, so it keeps the default voice mode but still gets lane 1
    // off.
    const auto is = [category] (const char* word) { return category != nullptr && std::strcmp (category, word) == 0; };

    if (is ("BASS") || is ("LEAD") || is ("SEQUENCE") || is ("PERC"))
        preset.values[pidx::voiceMode] = 0.0f; // MONO

    if (! is ("INIT"))
    {
        preset.values[pidx::lane1Dest] = 0.0f; // OFF
        preset.values[pidx::lane1Amount] = 0.5f;

        for (int k = 1; k <= pidx::stepsPerLane; ++k)
            preset.values[(size_t) pidx::stepValue (1, k)] = 0.0f;
    }

    return preset;
}

FactoryPreset& setPresetLfo (FactoryPreset& preset, int n, int wave, int rate, const char* target, float depth)
{
    // n counts from 0 here, so LFO 1 starts right at firstLfoRow.
    const int base = pidx::firstLfoRow + pidx::lfoStride * n;
    const auto names = buildDestinationNames();
    int position = 0;

    // A null or unknown name leaves position at 0, the first destination, without any report.
    if (target != nullptr)
    {
        for (int i = 0; i < names.size(); ++i)
        {
            if (std::strcmp (names[i].toRawUTF8(), target) == 0)
            {
                position = i;
                break;
            }
        }
    }

    preset.values[(size_t) base + pidx::lfo::on] = 1.0f;
    preset.values[(size_t) base + pidx::lfo::wave] = (float) wave;
    preset.values[(size_t) base + pidx::lfo::rate] = (float) rate;
    preset.values[(size_t) base + pidx::lfo::target] = (float) position;
    preset.values[(size_t) base + pidx::lfo::depth] = depth;
    return preset;
}

} // namespace vyra
