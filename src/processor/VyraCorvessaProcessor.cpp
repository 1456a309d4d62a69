#include "processor/VyraCorvessaProcessor.h"

VyraCorvessaProcessor::VyraCorvessaProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

VyraCorvessaProcessor::~VyraCorvessaProcessor() = default;

const juce::String VyraCorvessaProcessor::getName() const { return "VYRA CORVESSA"; }

// Long enough for SPACE and ECHO to ring out after the last note.
double VyraCorvessaProcessor::getTailLengthSeconds() const { return 6.0; }

bool VyraCorvessaProcessor::acceptsMidi() const { return true; }
bool VyraCorvessaProcessor::producesMidi() const { return false; }
bool VyraCorvessaProcessor::isMidiEffect() const { return false; }

bool VyraCorvessaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.inputBuses.isEmpty()
        && layouts.outputBuses.size() == 1
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

int VyraCorvessaProcessor::getNumPrograms() { return 1; }
int VyraCorvessaProcessor::getCurrentProgram() { return 0; }
void VyraCorvessaProcessor::setCurrentProgram (int) {}
const juce::String VyraCorvessaProcessor::getProgramName (int index) { return index == 0 ? "INIT" : juce::String(); }
void VyraCorvessaProcessor::changeProgramName (int, const juce::String&) {}

void VyraCorvessaProcessor::prepareToPlay (double, int) {}
void VyraCorvessaProcessor::releaseResources() {}

void VyraCorvessaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

bool VyraCorvessaProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* VyraCorvessaProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void VyraCorvessaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void VyraCorvessaProcessor::setStateInformation (const void*, int) {}
