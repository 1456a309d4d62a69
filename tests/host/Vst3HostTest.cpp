// Loads the built VST3 bundle through JUCE's hosting code and checks what a DAW sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "VyraVersion.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::File bundle() { return juce::File (VYRA_VST3_BUNDLE); }

struct LoadedPlugin
{
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    LoadedPlugin()
    {
        formats.addDefaultFormats();
        juce::OwnedArray<juce::PluginDescription> found;
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile (found, bundle().getFullPathName());
        if (found.size() != 1)
        {
            error = "expected one plug-in type in the bundle, found " + juce::String (found.size());
            return;
        }
        description = *found[0];
        instance = formats.createPluginInstance (description, 48000.0, 512, error);
    }
};

bool isWrapperParameter (juce::AudioProcessorParameter& param)
{
    // JUCE's VST3 wrapper appends its own MIDI-controller and bypass parameters for hosts.
    return param.getName (64).startsWith ("MIDI CC ") || param.getName (64) == "Bypass";
}

int countOwnParameters (juce::AudioPluginInstance& p)
{
    int n = 0;
    for (auto* param : p.getParameters())
        if (! isWrapperParameter (*param))
            ++n;
    return n;
}

// The id a VST3 host sees for a parameter: the wrapper turns the text id into a number
// (its hash, kept positive).
juce::String vst3IdOf (const char* id)
{
    return juce::String ((juce::uint32) juce::String (id).hashCode() & 0x7fffffffu);
}

struct Sound
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    long samples = 0;
    bool finite = true;

    double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }
};

Sound playBlocks (juce::AudioPluginInstance& p, int blocks, juce::MidiBuffer firstMidi = {})
{
    Sound sound;
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        if (block == 0)
            midi = firstMidi;
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float s = buffer.getSample (ch, i);
                sound.finite = sound.finite && std::isfinite (s);
                sound.peak = std::max (sound.peak, std::abs (s));
                sound.sumSquares += (double) s * s;
                ++sound.samples;
            }
    }
    return sound;
}

juce::MidiBuffer chord()
{
    juce::MidiBuffer midi;
    for (int note : { 48, 55, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110), 0);
    return midi;
}
} // namespace

TEST (Vst3Host, BundleDescribesTheInstrument)
{
    ASSERT_TRUE (bundle().exists()) << bundle().getFullPathName();
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;

    const auto& d = plugin.description;
    EXPECT_EQ (d.name, "VYRA CORVESSA");
    EXPECT_EQ (d.manufacturerName, "Ombrell");
    EXPECT_EQ (d.version, vyra::productVersion);
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Vst3Host, InstanceShowsBusMidiAndTail)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;

    EXPECT_EQ (p.getName(), "VYRA CORVESSA");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 6.0);
}

TEST (Vst3Host, SeesTheParametersInIndexOrder)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    ASSERT_EQ (countOwnParameters (p), 619);

    const struct
    {
        int index;
        const char* id;
        const char* name;
    } chosen[] = {
        { 0, "seqOn", "SEQ" }, { 33, "l1v1", nullptr }, { 160, "l4v32", nullptr }, { 161, "l1a1", nullptr },
        { 288, "l4a32", nullptr }, { 314, "cutoff", "CUTOFF" }, { 352, "hold", "HOLD" }, { 388, "tempo", "TEMPO" },
        { 413, "l1On", nullptr }, { 604, "l4ArpGate", nullptr }, { 605, "macro1", "MACRO 1" }, { 615, "padX", "WXYZ X" },
        { 616, "padY", "WXYZ Y" }, { 617, "padZ", "WXYZ Z" }, { 618, "padW", "WXYZ W" },
    };
    const auto& params = p.getParameters();
    for (const auto& c : chosen)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[c.index]);
        ASSERT_NE (hosted, nullptr) << c.index;
        EXPECT_EQ (hosted->getParameterID(), vst3IdOf (c.id)) << c.index << " " << c.id;
        if (c.name != nullptr)
        {
            EXPECT_EQ (hosted->getName (64), c.name) << c.index;
        }
        EXPECT_TRUE (hosted->isAutomatable()) << c.index;
    }
    EXPECT_TRUE (isWrapperParameter (*params[619]));
}

TEST (Vst3Host, ShowsTheInstrumentsValueTexts)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    const auto& params = plugin.instance->getParameters();

    // What a host prints under a knob comes from the instrument's own value texts.
    const struct
    {
        int index;
        float normalised;
        const char* text;
    } cases[] = {
        { 314, 0.5f, "700 Hz" },        // CUTOFF: the middle of its travel is its skew centre
        { 376, 0.5f, "0.0 dB" },        // OUT
        { 388, 0.5f, "110.0 BPM" },     // TEMPO
        { 372, 0.0f, "0.20 s" },        // SPACE DECAY at its minimum
        { 347, 1.0f, "UNISON" },        // VOICES: a choice shows its name
        { 380, 0.0f, "2 SHORES" },      // ROUTE
        { 161, 1.0f, "TIE" },           // a step act
    };
    for (const auto& c : cases)
        EXPECT_EQ (params[c.index]->getText (c.normalised, 64), c.text) << c.index;
}

TEST (Vst3Host, StateSavedByOneInstanceRestoresEveryParameterInAnother)
{
    LoadedPlugin first, second;
    ASSERT_TRUE (first.instance != nullptr && second.instance != nullptr) << first.error << second.error;
    auto& a = *first.instance;
    auto& b = *second.instance;
    a.prepareToPlay (48000.0, 512);
    b.prepareToPlay (48000.0, 512);

    // Every parameter goes to the far end of its range (a value every kind can hold), and a
    // few continuous ones somewhere inside it.
    const auto& params = a.getParameters();
    for (int n = 0; n < 619; ++n)
        params[n]->setValueNotifyingHost (params[n]->getValue() > 0.5f ? 0.0f : 1.0f);
    for (const auto& [index, value] : { std::pair { 314, 0.3f }, { 315, 0.61f }, { 372, 0.42f }, { 615, 0.2f }, { 618, 0.77f } })
        params[index]->setValueNotifyingHost (value);
    playBlocks (a, 1);   // the changes reach the instrument with the next block, as in a host

    juce::MemoryBlock state;
    a.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    b.setStateInformation (state.getData(), (int) state.getSize());

    for (int n = 0; n < 619; ++n)
        EXPECT_NEAR (b.getParameters()[n]->getValue(), params[n]->getValue(), 1.0e-6f) << "parameter " << n;
}

TEST (Vst3Host, AChordSoundsAndCutoffChangesIt)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);

    const auto opening = playBlocks (p, 30, chord());
    EXPECT_TRUE (opening.finite);
    EXPECT_GT (opening.peak, 0.01f);
    EXPECT_LT (opening.peak, 4.0f);
    const auto open = playBlocks (p, 10);

    p.getParameters()[314]->setValueNotifyingHost (0.0f);   // CUTOFF all the way down
    playBlocks (p, 10);
    const auto closed = playBlocks (p, 10);

    EXPECT_TRUE (open.finite && closed.finite);
    EXPECT_GT (open.rms(), 0.001);
    EXPECT_LT (closed.rms(), 0.5 * open.rms());
}

TEST (Vst3Host, AWindIsHeardOnceItsOnSwitchIsSetThroughTheHost)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);
    const auto& params = p.getParameters();

    params[409]->setValueNotifyingHost (0.0f);   // THE TALVEN off: only the winds can sound
    const auto windsOff = playBlocks (p, 10, chord());
    EXPECT_TRUE (windsOff.finite);
    EXPECT_EQ (windsOff.peak, 0.0f);
    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    playBlocks (p, 1, allOff);

    params[413]->setValueNotifyingHost (1.0f);   // NORTE ON
    EXPECT_EQ (params[413]->getName (64), "NORTE ON");
    const auto norte = playBlocks (p, 20, chord());
    EXPECT_TRUE (norte.finite);
    EXPECT_GT (norte.rms(), 0.01);
    EXPECT_LE (norte.peak, 1.0f);
}

TEST (Vst3Host, PlaysBlocksWithMidi)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    for (int block = 0; block < 20; ++block)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        midi.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    p.releaseResources();
}
