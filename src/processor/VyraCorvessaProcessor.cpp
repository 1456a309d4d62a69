// Construction, destruction and the host's questions. The audio path is in ProcessorAudio.cpp,
// the winds and the rack programs in ProcessorWinds.cpp, the saved state in ProcessorState.cpp,
// the program list in ProcessorPrograms.cpp and the timer in ProcessorTimer.cpp.
#include "processor/VyraCorvessaProcessor.h"

#include "files/UserFolders.h"
#include "pad/PadEngine.h"
#include "params/ParamTable.h"
#include "processor/HostLayout.h"
#include "rackmodel/StartingPatch.h"

VyraCorvessaProcessor::VyraCorvessaProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, &undoManager, "VYRA_CORVESSA", createLayout()),
      windLaneTargets (vyra::buildWindLaneTargets()),
      rack (vyra::tessarin::resetWindPatches())
{
    const auto& table = vyra::paramTable();
    for (int i = 0; i < numParams; ++i)
    {
        const auto& id = table[(size_t) i].id;
        parameters[(size_t) i] = parameterState.getParameter (id);
        rawValues[(size_t) i] = parameterState.getRawParameterValue (id);
        jassert (parameters[(size_t) i] != nullptr && rawValues[(size_t) i] != nullptr);
    }

    vyra::copyParamDefaults (knobValues.data());
    blockValues = knobValues;
    for (int i = 0; i < numParams; ++i)
        heardValues[(size_t) i].store (blockValues[(size_t) i]);

    // The pad applies its default template now and ticks every 16 ms while it has work (and no
    // host's call holds messageWork); the timer below wakes it for a move made on another thread.
    auto padSetup = vyra::pad::makePadSetup (parameterState, vyra::getUserPresetFolder().getParentDirectory().getChildFile ("Pad Templates.xml"));
    padSetup.workLock = &messageWork;
    padEngine = std::make_unique<vyra::pad::Engine> (parameterState, std::move (padSetup));

    std::vector<juce::RangedAudioParameter*> learnTargets (parameters.begin(), parameters.end());
    for (auto* axis : padEngine->axisParam)
        learnTargets.push_back (axis);
    midiMap = std::make_unique<vyra::MidiMap> (std::move (learnTargets), "VYRA CORVESSA");
    midiMap->readMidiMapFile();

    // The winds have a program to play from the first block on.
    compileRack();

    startTimer (timerMs);
}

VyraCorvessaProcessor::~VyraCorvessaProcessor()
{
    stopTimer();
    winds.programs.close();
}

juce::AudioProcessorValueTreeState::ParameterLayout VyraCorvessaProcessor::createLayout()
{
    return vyra::createHostParameterLayout();
}

//==============================================================================
const juce::String VyraCorvessaProcessor::getName() const { return "VYRA CORVESSA"; }

// Long enough for the releases, TAPS, ECHO and SPACE as they are set to ring out after the
// last note (HostTail.h); never less than 6 s.
double VyraCorvessaProcessor::getTailLengthSeconds() const { return hostTail.seconds(); }

bool VyraCorvessaProcessor::acceptsMidi() const { return true; }
bool VyraCorvessaProcessor::producesMidi() const { return false; }

bool VyraCorvessaProcessor::hasEditor() const { return true; }

std::atomic<VyraCorvessaProcessor::EditorFactory> VyraCorvessaProcessor::editorFactory { nullptr };

juce::AudioProcessorEditor* VyraCorvessaProcessor::createEditor()
{
    if (auto* make = editorFactory.load())
        return make (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

void VyraCorvessaProcessor::releaseResources() {}

void VyraCorvessaProcessor::stateEdited()
{
    // Hosts mark a project modified on their own only for parameter changes; without this a
    // rack edit or a new shore could be lost by closing the project without being asked.
    tellHost (ChangeDetails().withNonParameterStateChanged (true));
}

void VyraCorvessaProcessor::tellHost (const ChangeDetails& details)
{
    if (hostProgramThread.load() != juce::Thread::getCurrentThreadId())
        updateHostDisplay (details);
}

bool VyraCorvessaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().isDisabled()
           && (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}
