// The CLAP and the VST3 are one instrument: a sound saved by one loads in the other, and the
// same notes sound the same in both. The VST3 is loaded through JUCE's hosting code; what a
// VST3 host stores for it is its component state, the bytes the CLAP stores too.
#include "ClapTestHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <random>

using namespace cliptest;

namespace
{
struct Vst3
{
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    Vst3()
    {
        formats.addDefaultFormats();
        juce::OwnedArray<juce::PluginDescription> found;
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile (found, VYRA_VST3_BUNDLE);
        if (found.size() == 1)
            instance = formats.createPluginInstance (*found[0], 48000.0, 512, error);
    }

    /** The component state a VST3 host would store. */
    std::vector<std::uint8_t> componentState() const
    {
        juce::MemoryBlock hostState;
        instance->getStateInformation (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock component;
        if (xml != nullptr)
            if (auto* child = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (child->getAllSubText());
        const auto* bytes = static_cast<const std::uint8_t*> (component.getData());
        return { bytes, bytes + component.getSize() };
    }

    /** Hands the VST3 a component state, as a host restoring a project does. */
    void setComponentState (const std::vector<std::uint8_t>& bytes)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (xml, hostState);
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
    }
};

void setRandomValues (Instance& p, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    EventList events;
    for (std::uint32_t i = 0; i < (std::uint32_t) numParams; ++i)
    {
        clap_param_info info {};
        p.params->get_info (p.plugin, i, &info);
        double v = info.min_value + unit (random) * (info.max_value - info.min_value);
        if ((info.flags & clapParamIsStepped) != 0)
            v = std::round (v);
        events.add (paramEvent (info.id, v));
    }
    p.setValues (events);
}
} // namespace

TEST (ClapFormats, ASoundSavedByTheClapLoadsInTheVst3AndBack)
{
    // The host drives JUCE's loop, so the instrument's timers run only while it pumps.
    TestHost host (true);
    Instance clap (host), again (host);
    ASSERT_TRUE (clap.ready && again.ready);
    Vst3 vst3;
    ASSERT_NE (vst3.instance, nullptr) << vst3.error;

    setRandomValues (clap, 29);
    host.pump (clap.plugin, std::chrono::milliseconds (150)); // the pad moves its targets
    const auto fromClap = clap.save();
    vst3.setComponentState (fromClap);

    // The VST3 now holds the same sound: it stores the very bytes the CLAP stored, followed
    // by a trailer its wrapper adds.
    const auto fromVst3 = vst3.componentState();
    ASSERT_GT (fromVst3.size(), fromClap.size());
    EXPECT_TRUE (std::equal (fromClap.begin(), fromClap.end(), fromVst3.begin()));

    // And what the VST3 stored loads back into a CLAP, trailer and all.
    ASSERT_TRUE (again.load (fromVst3));
    host.pump (clap.plugin, std::chrono::milliseconds (150));
    EXPECT_EQ (again.save(), fromClap);
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (again.value ((clap_id) i), clap.value ((clap_id) i)) << "parameter " << i;
}

TEST (ClapFormats, AChordSoundsTheSameInBothFormats)
{
    TestHost host;
    Instance clap (host);
    ASSERT_TRUE (clap.ready && clap.activate (48000.0, 512));
    Vst3 vst3;
    ASSERT_NE (vst3.instance, nullptr) << vst3.error;
    vst3.instance->prepareToPlay (48000.0, 512);

    auto notes = chord();
    juce::MidiBuffer midi;
    for (int key : { 48, 55, 60, 64, 67 })
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 20; ++block)
    {
        const auto fromClap = clap.process (512, block == 0 ? &notes : nullptr);
        buffer.clear();
        juce::MidiBuffer blockMidi;
        if (block == 0)
            blockMidi = midi;
        vst3.instance->processBlock (buffer, blockMidi);

        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ (fromClap.left[(size_t) i], buffer.getSample (0, i)) << "block " << block << " sample " << i;
            ASSERT_EQ (fromClap.right[(size_t) i], buffer.getSample (1, i)) << "block " << block << " sample " << i;
        }
    }
    EXPECT_GT (buffer.getRMSLevel (0, 0, 512), 0.001f);
    vst3.instance->releaseResources();
}
