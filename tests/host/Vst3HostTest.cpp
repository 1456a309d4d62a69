// Loads the built VST3 bundle through JUCE's hosting code and checks what a DAW sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "VyraVersion.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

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
    // JUCE's VST3 wrapper appends its own MIDI-controller, bypass and program parameters for hosts.
    return param.getName (64).startsWith ("MIDI CC ") || param.getName (64) == "Bypass" || param.getName (64) == "Program";
}

int countOwnParameters (juce::AudioPluginInstance& p)
{
    int n = 0;
    for (auto* param : p.getParameters())
        if (! isWrapperParameter (*param))
            ++n;
    return n;
}

// The id a VST3 host sees for one of the instrument's parameters: its index. (Ids made from
// the text ids' hashes collided: "l1a4" and "l2AS" hash alike.)
juce::String vst3IdOf (int index)
{
    return juce::String (index);
}

struct Sound
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    double sumStepSquares = 0.0; // of the sample-to-sample steps: high partials weigh more
    long samples = 0;
    bool finite = true;

    double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }
    /** How bright the sound is: the steps' energy against the signal's. */
    double brightness() const { return sumSquares > 0.0 ? sumStepSquares / sumSquares : 0.0; }
};

// The instrument's 619 values once they have held still for 600 ms (at most 5 s): the pad
// engine applies axis moves on the plug-in's own message thread, so a test that reads right
// after setting the axes would race it. Blocks keep playing meanwhile, as a host keeps calling
// process while its transport stands: a target the pad moved while the host's block was on its
// way arrives with the host's older value, and only the next block brings the pad's value back
// to the instrument (the host queued it when the pad told it of the move).
std::vector<float> settledValues (juce::AudioPluginInstance& p)
{
    const auto read = [&p] {
        std::vector<float> values;
        for (int n = 0; n < 619; ++n)
            values.push_back (p.getParameters()[n]->getValue());
        return values;
    };
    auto last = read();
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    auto stillSince = juce::Time::getMillisecondCounter();
    juce::AudioBuffer<float> buffer (2, 512);
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        juce::Thread::sleep (10);
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        auto now = read();
        if (now != last)
        {
            last = std::move (now);
            stillSince = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - stillSince >= 600)
            break;
    }
    return last;
}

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
                if (i > 0)
                    sound.sumStepSquares += std::pow ((double) s - buffer.getSample (ch, i - 1), 2.0);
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

// A host asks for the tail when it activates the instrument and before it renders: SPACE with
// its longest DECAY rings far past the 6 s of the default sound, and the host hears so.
TEST (Vst3Host, TheTailFollowsTheSettings)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 6.0);

    constexpr int spaceOn = 369, spaceDecay = 372;
    p.getParameters()[spaceOn]->setValue (1.0f);
    p.getParameters()[spaceDecay]->setValue (1.0f); // 30 s
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_GT (p.getTailLengthSeconds(), 45.0) << "30 s of DECAY fall 90 dB in 45 s";
    EXPECT_LE (p.getTailLengthSeconds(), 120.0);
    p.releaseResources();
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
        { 0, "seqOn", "SEQ" },
        { 33, "l1v1", nullptr },
        { 160, "l4v32", nullptr },
        { 161, "l1a1", nullptr },
        { 288, "l4a32", nullptr },
        { 314, "cutoff", "CUTOFF" },
        { 352, "hold", "HOLD" },
        { 388, "tempo", "TEMPO" },
        { 413, "l1On", nullptr },
        { 604, "l4ArpGate", nullptr },
        { 605, "macro1", "MACRO 1" },
        { 615, "padX", "WXYZ X" },
        { 616, "padY", "WXYZ Y" },
        { 617, "padZ", "WXYZ Z" },
        { 618, "padW", "WXYZ W" },
    };
    const auto& params = p.getParameters();
    for (const auto& c : chosen)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[c.index]);
        ASSERT_NE (hosted, nullptr) << c.index;
        EXPECT_EQ (hosted->getParameterID(), vst3IdOf (c.index)) << c.index << " " << c.id;
        if (c.name != nullptr)
        {
            EXPECT_EQ (hosted->getName (64), c.name) << c.index;
        }
        EXPECT_TRUE (hosted->isAutomatable()) << c.index;
    }
    EXPECT_TRUE (isWrapperParameter (*params[619]));
}

TEST (Vst3Host, EveryParameterHasAVst3IdOfItsOwn)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    const auto& params = plugin.instance->getParameters();

    // A host reaches a parameter only by its VST3 id: two parameters sharing one make the
    // earlier unreachable, and a host writing it moves the other.
    std::set<juce::String> ids;
    for (auto* param : params)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (param);
        ASSERT_NE (hosted, nullptr);
        EXPECT_TRUE (ids.insert (hosted->getParameterID()).second)
            << "parameter " << param->getParameterIndex() << " (" << param->getName (64) << ") shares the id " << hosted->getParameterID();
    }
    EXPECT_EQ ((int) ids.size(), params.size());

    // The pairs whose text ids hash alike: each keeps its own name.
    for (const auto& [act, envelope] : { std::pair { 163, 497 }, { 164, 496 }, { 195, 545 }, { 196, 544 }, { 227, 593 }, { 228, 592 } })
    {
        EXPECT_TRUE (params[act]->getName (64).startsWith ("LANE ")) << params[act]->getName (64);
        EXPECT_TRUE (params[envelope]->getName (64).contains (" AMP ")) << params[envelope]->getName (64);
    }
}

TEST (Vst3Host, RandomValuesSetThroughTheHostComeBackInAFreshInstance)
{
    LoadedPlugin first, second;
    ASSERT_TRUE (first.instance != nullptr && second.instance != nullptr) << first.error << second.error;
    auto& a = *first.instance;
    auto& b = *second.instance;
    a.prepareToPlay (48000.0, 512);
    b.prepareToPlay (48000.0, 512);

    // The 615 sound parameters. The pad's four axes stay where they are: an axis move makes
    // the pad move its targets from the plug-in's own message thread, so what those targets
    // hold would no longer be what the host sent (the extremes test below covers the axes).
    const auto& params = a.getParameters();
    juce::Random random (619);
    std::vector<float> sent (615);
    for (int n = 0; n < 615; ++n)
    {
        sent[(size_t) n] = random.nextFloat();
        params[n]->setValueNotifyingHost (sent[(size_t) n]);
    }
    playBlocks (a, 1);
    settledValues (a);

    juce::MemoryBlock state;
    a.getStateInformation (state);
    b.setStateInformation (state.getData(), (int) state.getSize());
    settledValues (b);

    // After a restore the host reads every value back from the instrument, so `b` shows what
    // the instrument holds. That is the value sent, rounded as the instrument keeps it: a
    // choice or switch to its step; a float to the nearest value its range holds (on a steep
    // range near its bottom, a visible step away from the host's unrounded number), so a
    // float is compared as the instrument shows it.
    const auto defaultSteps = juce::AudioProcessor::getDefaultNumParameterSteps();
    for (int n = 0; n < 615; ++n)
    {
        auto* restored = b.getParameters()[n];
        const float value = restored->getValue();
        const float wanted = sent[(size_t) n];
        const int steps = restored->getNumSteps();
        SCOPED_TRACE (juce::String (n) + " " + restored->getName (64));

        if (steps > 1 && steps < defaultSteps)
        {
            EXPECT_NEAR (value, std::round (wanted * (float) (steps - 1)) / (float) (steps - 1), 1.0e-6f);
        }
        EXPECT_EQ (restored->getText (value, 64), restored->getText (wanted, 64));
    }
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
        { 314, 0.5f, "700 Hz" },    // CUTOFF: the middle of its travel is its skew centre
        { 376, 0.5f, "0.0 dB" },    // OUT
        { 388, 0.5f, "110.0 BPM" }, // TEMPO
        { 372, 0.0f, "0.20 s" },    // SPACE DECAY at its minimum
        { 347, 1.0f, "UNISON" },    // VOICES: a choice shows its name
        { 380, 0.0f, "2 SHORES" },  // ROUTE
        { 161, 1.0f, "TIE" },       // a step act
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
    playBlocks (a, 1); // the changes reach the instrument with the next block, as in a host

    // The pad's axes move their targets from the plug-in's own message thread: save only
    // once the instrument has stopped changing, as a host saving a project would find it.
    const auto saved = settledValues (a);
    juce::MemoryBlock state;
    a.getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    b.setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = settledValues (b);

    for (int n = 0; n < 619; ++n)
        EXPECT_NEAR (restored[(size_t) n], saved[(size_t) n], 1.0e-6f) << "parameter " << n;
}

TEST (Vst3Host, AStateRestoredIntoTheInstanceThatSavedItShowsTheStatesValues)
{
    // As a host checks a restore: every parameter to a random value, save, every parameter to
    // another, restore into the same instance and read all back. A switch the host last set to
    // 0.4 holds "off", yet must read 0 when the state restores an "off", not the 0.4 it was sent.
    // What the state holds is read from a second instance that only ever restores states.
    LoadedPlugin first, second;
    ASSERT_TRUE (first.instance != nullptr && second.instance != nullptr) << first.error << second.error;
    auto& a = *first.instance;
    auto& reference = *second.instance;
    a.prepareToPlay (48000.0, 512);
    reference.prepareToPlay (48000.0, 512);

    const auto setRandomValues = [&a] (juce::Random& random) {
        for (int n = 0; n < 619; ++n)
            a.getParameters()[n]->setValueNotifyingHost (random.nextFloat());
        playBlocks (a, 1);
        settledValues (a);
    };

    const auto defaultSteps = juce::AudioProcessor::getDefaultNumParameterSteps();
    for (const int seed : { 3, 44, 619, 2026 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random random (seed);
        setRandomValues (random);
        juce::MemoryBlock state;
        a.getStateInformation (state);
        setRandomValues (random);

        a.setStateInformation (state.getData(), (int) state.getSize());
        const auto restored = settledValues (a);
        reference.setStateInformation (state.getData(), (int) state.getSize());
        const auto wanted = settledValues (reference);

        int wrong = 0;
        for (int n = 0; n < 619; ++n)
        {
            auto* parameter = a.getParameters()[n];
            const int steps = parameter->getNumSteps();
            const float value = restored[(size_t) n];
            const float step = value * (float) (steps - 1);
            const bool onAStep = steps <= 1 || steps >= defaultSteps || std::abs (step - std::round (step)) < 1.0e-4f;
            if (value == wanted[(size_t) n] && onAStep)
                continue;
            if (++wrong <= 10) // the first few tell the story
                ADD_FAILURE() << "parameter " << n << " " << parameter->getName (64) << " reads " << value
                              << ", the state holds " << wanted[(size_t) n];
        }
        EXPECT_EQ (wrong, 0) << "parameters that do not read the restored state's value";
    }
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

    p.getParameters()[314]->setValueNotifyingHost (0.0f); // CUTOFF all the way down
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

    params[409]->setValueNotifyingHost (0.0f); // THE TALVEN off: only the winds can sound
    const auto windsOff = playBlocks (p, 10, chord());
    EXPECT_TRUE (windsOff.finite);
    EXPECT_EQ (windsOff.peak, 0.0f);
    juce::MidiBuffer allOff;
    allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    playBlocks (p, 1, allOff);

    params[413]->setValueNotifyingHost (1.0f); // NORTE ON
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

/** The instrument's own state inside what the host saves: the IComponent chunk holds it. */
static std::unique_ptr<juce::XmlElement> instrumentState (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock chunk;
    if (component == nullptr || ! chunk.fromBase64Encoding (component->getAllSubText()))
        return {};
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

TEST (Vst3Host, SeesTheFactoryProgramsAndLoadsOne)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);

    ASSERT_EQ (p.getNumPrograms(), 151);
    const std::pair<int, const char*> names[] = {
        { 0, "INIT" },
        { 1, "Cave Bass" },
        { 10, "Hierro Line" },
        { 111, "Static Choir" },
        { 112, "Nieve Sobre Volcan" },
        { 117, "Cueva Del Viento" },
        { 150, "Presion" },
    };
    for (const auto& [n, name] : names)
        EXPECT_EQ (p.getProgramName (n), name) << n;
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Program 10 is "Hierro Line": LANE 1 on PITCH and the cutoff at 300 Hz.
    p.setCurrentProgram (10);
    EXPECT_EQ (p.getCurrentProgram(), 10);
    const auto state = instrumentState (p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("presetName"), "Hierro Line");
    EXPECT_EQ (state->getIntAttribute ("factory"), 10);
    std::map<juce::String, double> values;
    for (const auto* param : state->getChildWithTagNameIterator ("PARAM"))
        values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    EXPECT_NEAR (values["cutoff"], 300.0, 0.05);
    EXPECT_EQ (values["lane1Dest"], 1.0);
    EXPECT_NEAR (values["output"], 2.4, 1.0e-4);

    const auto sound = playBlocks (p, 20, chord());
    EXPECT_TRUE (sound.finite);
    EXPECT_GT (sound.peak, 0.01f);
}

namespace
{
/** A host transport that plays on from the song's start, block by block. */
struct PlayingTransport final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        return info;
    }

    double ppq = 0.0;
};
} // namespace

TEST (Vst3Host, VaivenCrossesBetweenTwoShoresAsItsPositionMoves)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    p.prepareToPlay (48000.0, 512);

    // A host state whose shore B is the starting sound with its filter closed. The host keeps
    // the instrument's own bytes (then the wrapper's) in the state's "IComponent" part.
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);
    auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (host, nullptr);
    auto* component = host->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock own;
    ASSERT_TRUE (own.fromBase64Encoding (component->getAllSubText()));

    auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    ASSERT_NE (xml, nullptr);
    auto* vaiven = xml->getChildByName ("VAIVEN");
    ASSERT_NE (vaiven, nullptr); // the instrument writes its shores, none so far
    EXPECT_EQ (vaiven->getNumChildElements(), 0);
    auto* shore = vaiven->createNewChildElement ("SHORE");
    shore->setAttribute ("index", 1);
    shore->setAttribute ("name", "DARK");
    shore->setAttribute ("values", "seqOn=0 cutoff=20 resonance=0");

    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    const auto ownLength = 9 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (own.getData()) + 4);
    ASSERT_LE (ownLength, own.getSize());
    changed.append (static_cast<const char*> (own.getData()) + ownLength, own.getSize() - ownLength);
    component->deleteAllTextElements();
    component->addTextElement (changed.toBase64Encoding());
    juce::MemoryBlock withShore;
    juce::AudioProcessor::copyXmlToBinary (*host, withShore);
    p.setStateInformation (withShore.getData(), (int) withShore.getSize());

    auto& params = p.getParameters();
    params[0]->setValueNotifyingHost (0.0f);   // SEQ off: a steady sound
    params[384]->setValueNotifyingHost (0.0f); // CROSSING: CUT
    params[379]->setValueNotifyingHost (1.0f); // POSITION at shore B, while VAIVÉN is still off
    playBlocks (p, 20, chord());

    auto listen = [&] (float position) {
        params[379]->setValueNotifyingHost (position);
        playBlocks (p, 10);
        return playBlocks (p, 10);
    };

    params[378]->setValueNotifyingHost (1.0f); // VAIVÉN on
    const auto atA = listen (0.0f);
    const auto atB = listen (1.0f);
    const auto between = listen (0.5f);
    const auto backAtA = listen (0.0f);
    params[378]->setValueNotifyingHost (0.0f); // off: the knobs, wherever the position is
    const auto off = listen (1.0f);

    for (const auto* s : { &atA, &atB, &between, &backAtA, &off })
    {
        EXPECT_TRUE (s->finite);
        EXPECT_GT (s->rms(), 0.0001);
    }
    // Shore A is the knobs, shore B the same sound darker.
    EXPECT_LT (atB.rms(), 0.5 * atA.rms());
    EXPECT_LT (atB.brightness(), 0.5 * atA.brightness());
    EXPECT_LT (between.brightness(), atA.brightness());
    EXPECT_GT (between.brightness(), atB.brightness());
    EXPECT_GT (backAtA.brightness(), 2.0 * atB.brightness());
    EXPECT_NEAR (off.rms(), backAtA.rms(), 0.25 * backAtA.rms());
    EXPECT_GT (off.brightness(), 2.0 * atB.brightness());
}

TEST (Vst3Host, AnLfoOnCutoffMovesTheFilterInTimeWithTheSong)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.instance != nullptr) << plugin.error;
    auto& p = *plugin.instance;
    PlayingTransport transport;
    p.setPlayHead (&transport);
    p.prepareToPlay (48000.0, 512);

    auto& params = p.getParameters();
    auto setChoice = [&] (int index, int choice, int choices) { params[index]->setValueNotifyingHost ((float) choice / (float) (choices - 1)); };
    params[0]->setValueNotifyingHost (0.0f);   // SEQ off: only the LFO moves the sound
    setChoice (390, 2, 7);                     // LFO 1 WAVE: SQUARE
    setChoice (391, 5, 12);                    // LFO 1 RATE: 1/4, a beat of 24000 samples at 120 BPM
    setChoice (392, 0, 31);                    // LFO 1 TARGET: CUTOFF
    params[393]->setValueNotifyingHost (1.0f); // DEPTH 1

    // Brightness in the first halves of the beats (SQUARE up) against the second halves (down).
    auto halves = [&] (bool lfoOn) {
        params[389]->setValueNotifyingHost (lfoOn ? 1.0f : 0.0f);
        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        playBlocks (p, 4, allOff);
        playBlocks (p, 8, chord());
        transport.ppq = 0.0;
        Sound up, down;
        const double blockBeats = 512.0 * 2.0 / 48000.0;
        for (int block = 0; block < 376; ++block) // four beats
        {
            const double from = transport.ppq - std::floor (transport.ppq);
            const auto s = playBlocks (p, 1);
            transport.ppq += blockBeats;
            EXPECT_TRUE (s.finite);
            const bool inUp = from + blockBeats <= 0.5;
            const bool inDown = from >= 0.5 && from + blockBeats <= 1.0;
            if (inUp || inDown)
            {
                auto& half = inUp ? up : down;
                half.sumSquares += s.sumSquares;
                half.sumStepSquares += s.sumStepSquares;
            }
        }
        return up.brightness() / std::max (down.brightness(), 1.0e-12);
    };

    const double still = halves (false);
    const double moving = halves (true);
    EXPECT_GT (still, 0.5);
    EXPECT_LT (still, 2.0);
    EXPECT_GT (moving, 20.0);
    p.setPlayHead (nullptr);
}
