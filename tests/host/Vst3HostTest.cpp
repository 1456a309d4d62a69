// Loads the built VST3 bundle through JUCE's hosting code and checks what a DAW sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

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

int countOwnParameters (juce::AudioPluginInstance& p)
{
    // JUCE's VST3 wrapper appends its own MIDI-controller and bypass parameters for hosts.
    int n = 0;
    for (auto* param : p.getParameters())
        if (! param->getName (64).startsWith ("MIDI CC ") && param->getName (64) != "Bypass")
            ++n;
    return n;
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
    EXPECT_EQ (d.version, "0.2.3");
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
    (void) countOwnParameters;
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
