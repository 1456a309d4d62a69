#pragma once
// What the pad engine is handed when it is made, and never changes afterwards: the
// parameters an axis or a corner may move, their section names, the built-in templates, the
// user's template file, whether RANDOM targets are offered, the id prefix of the axes and the
// owner's lock the tick tries.
// Message thread (it is built in the processor's constructor).

#include "pad/PadTemplate.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace vyra::pad
{

struct PadSetup
{
    /** The parameters a pad may move, in parameter index order; a target is named by its
        position here. */
    std::vector<juce::RangedAudioParameter*> targetParams;
    /** The section name of the n-th entry of targetParams (empty outside the list). */
    std::function<juce::String (int)> sectionName;
    std::vector<PadTemplate> builtInTemplates;
    juce::File userTemplateFile;
    bool allowRandom = true;
    juce::String idPrefix { "pad" };
    /** The owner's lock between a host's calls (which hold it) and its message-thread work: the
        tick only tries it and skips a beat while it is held. None: the tick never waits. */
    juce::CriticalSection* workLock = nullptr;
};

/** The 203 parameter indices a pad may move, in index order: every float and whole-number
    row except the lanes' steps, the four pitch rows with FB TUNE and BEND, MIX LOCK, VAIVÉN
    and TEMPO, the LFO rows other than their depths, THE TALVEN's key range, the winds' rows
    that set up rather than play a sound (octave, key range, voices, unison, bend, oscillator
    wave, arpeggiator octaves), MACRO and MORPH SOURCE. */
const std::vector<int>& padTargetIndices();

/** The instrument's setup over `state` (which holds the table parameters by their ids): the
    targets of padTargetIndices, their section names, the twelve built-in templates, the given
    template file, RANDOM offered and the prefix "pad". An index whose parameter the state
    lacks is left out, and so is its section name. */
PadSetup makePadSetup (juce::AudioProcessorValueTreeState& state, const juce::File& userTemplateFile);

} // namespace vyra::pad
