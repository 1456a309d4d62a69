#pragma once
// The instrument's audio processor: what every wrapper (standalone, VST3, CLAP) hosts. It owns
// the parameter state with its undo history, THE TALVEN's two engines, the winds engine with
// the current rack and its compiled programs, the crossing state, the MIDI map, the MIDI
// settings and the XYZW pad's engine.
//
// Threads: construction, destruction, the editor's calls and the 33 ms timer run on the message
// thread. A host's program, save and restore calls belong there too, but a host may make them
// from a thread of its own, one that the message thread may be waiting for: they hold
// messageWork instead, which the plug-in's own message-thread work only ever tries (below).
// processBlock alone runs on the audio thread, reading parameters through their atomics and
// publishing what it played through atomics of its own.
// The members are public because the editor, its tools and the tests read them directly; what
// each thread may touch is said beside each group.

#include "dsp/HandOver.h"
#include "engine/CoreEngine.h"
#include "processor/MidiActions.h"
#include "processor/MidiMap.h"
#include "processor/ParameterFlush.h"
#include "processor/audio/Crossing.h"
#include "processor/audio/HostTail.h"
#include "processor/audio/LfoBank.h"
#include "processor/audio/MidiInput.h"
#include "processor/audio/ParamMirror.h"
#include "processor/audio/VaivenCrossing.h"
#include "processor/audio/WindRows.h"
#include "processor/audio/WindsBus.h"
#include "processor/audio/WindsDisplay.h"
#include "processor/state/PresetValues.h"
#include "processor/state/RestoredNote.h"
#include "processor/steps/PresetSteps.h"
#include "processor/steps/RackEdits.h"
#include "processor/steps/RollMemory.h"
#include "processor/steps/ShoreSteps.h"
#include "processor/steps/UndoValueSync.h"
#include "processor/steps/VetaRec.h"
#include "params/ModDestinations.h"
#include "params/ParamIndex.h"
#include "rackmodel/Rack.h"
#include "rack/SampleData.h"
#include "rack/WindsEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace vyra::pad
{
class Engine;
}

class VyraCorvessaProcessor final : public juce::AudioProcessor,
                                    public juce::Timer
{
public:
    static constexpr int numParams = vyra::pidx::numParams;

    /** The sound a preset load last named: its name and factory program index. */
    using Held = vyra::HeldPreset;
    /** One of the eight variations of a sound. */
    using Variation = vyra::Variation;

    VyraCorvessaProcessor();
    ~VyraCorvessaProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The 33 ms message-thread work (ProcessorTimer.cpp). The processor's own timer runs it,
        or, while an editor shows in a window, the editor's tick does (setTickedByEditor). It
        skips a beat while a host's call holds messageWork. */
    void timerCallback() override;
    static constexpr int timerMs = 33;

    /** `true`: the editor's tick runs timerCallback from now on and the processor's timer rests,
        so the two ride on one wake-up of the message thread; `false`: the timer runs it again.
        Message thread. */
    void setTickedByEditor (bool byEditor);

    /** Makes the editor createEditor returns. The editor sits in a layer above the processor,
        so the entry that creates the processor for a wrapper installs it; without one (a
        program that links the processor alone) createEditor gives the framework's generic
        editor. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (VyraCorvessaProcessor&);
    static std::atomic<EditorFactory> editorFactory;

    /** The state tree a user preset holds: the parameters with the held preset's name and
        program, the version, and the rack. Message thread. */
    juce::ValueTree buildStateTree();

    /** The 615 plain values of a user preset file (this instrument's or the sibling product's),
        or nothing when the file is no such preset. Message thread. */
    static std::optional<vyra::PresetValues> readPresetValues (const juce::File& file) { return vyra::readPresetValues (file); }

    /** Makes `newRack` the current rack, compiles it and tells the editor (at once on the
        message thread; from a host's call on another thread, when the message thread next
        turns). Message thread, or a host's call holding messageWork; no undo step. */
    void setRack (const vyra::tessarin::Rack& newRack);

    /** Compiles the current rack (reading sample files through the sample cache) and hands the
        program to the winds, which take it at their next sub-block. Message thread. */
    void compileRack();

    /** Tells the host that the saved state changed where no parameter shows it (the rack, the
        variations, the held preset, the shores, the pad's setup, the MIDI links and settings),
        so that it offers to save the project before closing it. Message thread. */
    void stateEdited();

    /** Passes `details` on to the host, except on the thread of a program change the host is
        making: the host knows of that change, and told of it from its own thread, the
        framework would pass the notice on later from the plug-in's message thread, possibly
        after the host has closed the instance. */
    void tellHost (const ChangeDetails& details);

    //==============================================================================
    // Whole sounds as undo steps (message thread); presetSteps does the work.

    /** Loads factory preset `index` (the program list's entry) as one undo step. */
    void loadFactoryPreset (int index) { presetSteps.loadFactoryPreset (index); }
    /** Loads a user preset file as one undo step; false (nothing changed) for no readable preset. */
    bool loadPresetFile (const juce::File& file, vyra::tessarin::RackReadNotes* rackNotes = nullptr)
    {
        return presetSteps.loadPresetFile (file, rackNotes);
    }
    /** Switches to variation `index` (0..7) as one undo step. */
    void selectVariation (int index) { presetSteps.selectVariation (index); }
    /** Switches HOLD as one undo step. */
    void toggleHold() { presetSteps.toggleHold(); }
    /** Sets every parameter that differs from `values` as one undo step named `name`; when none
        differs, no step and no transaction at all. True when a step was made. */
    bool applyValuesAsStep (const std::array<float, numParams>& values, const juce::String& name)
    {
        return presetSteps.applyValuesAsStep (values, name);
    }
    /** Puts into `values` the current settings a preset load keeps. */
    void keepGlobalsOnPresetLoad (std::array<float, numParams>& values) const
    {
        presetSteps.keepGlobalsOnPresetLoad (values);
    }

    //==============================================================================
    // Rack edits handed back whole by the views (message thread); rackEdits does the work.
    void applyRackAsStep (const vyra::tessarin::Rack& r, const juce::String& name) { rackEdits.applyRackAsStep (r, name); }
    void setRackIfChanged (const vyra::tessarin::Rack& r) { rackEdits.setRackIfChanged (r); }
    void commitRackEdit (const vyra::tessarin::Rack& before, const juce::String& name) { rackEdits.commitRackEdit (before, name); }
    int hostParamForKnob (int wind, int moduleId, int parameter) const { return vyra::hostParamForKnob (rack, wind, moduleId, parameter); }
    float knobValue (int wind, int moduleId, int parameter) const { return rackEdits.knobValue (wind, moduleId, parameter); }
    void setMorphLink (int wind, int moduleId, int parameter, int group, float range)
    {
        rackEdits.setMorphLink (wind, moduleId, parameter, group, range);
    }
    float morphRangeForHostParam (int hostParameter, int group) const { return vyra::morphRangeForHostParam (rack, hostParameter, group); }

    //==============================================================================
    // VETA REC (message thread): the REC key and Escape start and stop it; vetaRec keeps its
    // state (recLane, recSource, ...) and writes the steps from the timer.
    void recordVetaSteps (int lane) { vetaRec.recordVetaSteps (lane); }
    /** The lane destination row that stands for a parameter, or -1 (for the MIDI menu). */
    static int findModDestination (int index) { return vyra::findModDestination (index); }

    /** Copies what the layer views show of the winds, waiting for the display lock (the audio
        thread holds it only to fill the record). Message thread. */
    void copyWindsDisplay (vyra::WindsDisplay& into);

    //==============================================================================
    // Callbacks the editor installs and empties again; called on the message thread only.
    std::function<void (int)> onShowLane;
    std::function<void()> onRackChanged;
    std::function<void (const juce::String&)> onStatusText;

    /** What the last restored state could not keep as stored ("PROJECT  |  LEFT OUT: 2 MODULES
        OF A LATER VERSION, 3 CABLES"); the editor's tick takes it onto the status line. */
    vyra::RestoredNote restoredNote;

    //==============================================================================
    /** Keeps a host's program, save and restore calls and the plug-in's own message-thread work
        apart. The host's calls hold it for their whole length, on whatever thread they come
        (the message thread included: it is re-entrant). The message-thread work only tries it
        and, finding it held, skips a beat and runs again at its next tick: this tick, the pad's
        tick, the editor's tick and its panels' timers, and the parameter state's copy of moves
        into the undo history (parameterFlush). The editor's painting waits for it, which is
        never long: whoever holds it never waits for another thread, the message thread
        included, so a host's call never waits for a message loop that is not turning. Never
        taken on the audio thread. */
    juce::CriticalSection messageWork;

    //==============================================================================
    // Parameters. The state and the pointers are message-thread objects; the audio thread only
    // reads the values (through paramMirror, the raw values' contiguous copy) and, for a
    // learned controller, sets a parameter through its object.
    juce::UndoManager undoManager { 30000, 50 };
    juce::AudioProcessorValueTreeState parameterState;
    vyra::ParameterFlush parameterFlush { parameterState }; // run by the tick, under messageWork
    std::array<juce::RangedAudioParameter*, numParams> parameters {};
    std::array<std::atomic<float>*, numParams> rawValues {};
    vyra::ParamMirror paramMirror { parameterState };
    // What an undo or redo puts back stays put, so the steps ahead can still be redone.
    vyra::UndoValueSync undoValueSync { parameterState, undoManager };
    std::array<float, numParams> knobValues {};            // each knob's last usable value (audio thread)
    std::array<float, numParams> blockValues {};           // audio thread (and prepareToPlay)
    std::array<std::atomic<float>, numParams> heardValues; // written by the audio thread
    std::atomic<juce::uint32> lastCallbackMs { 0 };        // written by the audio thread
    vyra::HostTail hostTail { paramMirror, heardValues };  // the tail hosts are told

    //==============================================================================
    // THE TALVEN: sized by prepareToPlay, played by the audio thread; the editor reads its
    // display through fillSnapshot.
    vyra::CoreEngine engine;

    //==============================================================================
    // The four winds. The engine, its rows, the bus and the sub-block buffer belong to the
    // audio thread (prepareToPlay readies them); compiled programs reach the engine through its
    // `programs` hand-over, and the display record leaves it through windsDisplay, whose lock
    // the audio thread only ever tries.
    vyra::tessarin::WindsEngine winds;
    vyra::WindsBus windsBus;
    vyra::HandOver<vyra::WindsDisplay> windsDisplay;
    vyra::WindRowBlock windRows {}; // what the winds play in the current sub-block

    /** Whether the audio callback skips work whose result a silent instrument would not change
        (in both engines, the winds, their bus and their rows); on unless a test switches it off to
        hold the skips to the full work. Set it while no audio runs. */
    void setIdleWorkSkipped (bool skipped) noexcept;
    struct
    {
        std::array<float, vyra::subBlockSize> left {}, right {};
    } windsOut; // the bus of one sub-block, added by THE TALVEN's chain
    juce::MidiBuffer windsMidi;
    const std::vector<int> windLaneTargets;

    // The current rack and the sample files its winds play (message thread).
    vyra::tessarin::Rack rack;
    vyra::tessarin::SampleCache sampleCache;
    int focusLayer = 0;
    int shownPage = -1;

    //==============================================================================
    // THE TALVEN's crossing partner: the second engine, its output buffer and what it plays
    // (audio thread).
    vyra::CoreEngine partner;
    juce::AudioBuffer<float> partnerBuffer;
    std::array<float, numParams> partnerValues {};
    juce::MidiBuffer talvenMidi;
    double sampleRate = 48000.0;

    //==============================================================================
    // VAIVÉN's crossing between the shores and the four LFOs: audio-thread state with the
    // values they publish for the editor (atomics); the shores reach the crossing through its
    // lock and version (see setShores).
    vyra::VaivenCrossing vaiven;
    vyra::LfoBank lfos;

    //==============================================================================
    // The shores VAIVÉN crosses between (message thread). Slot 0 stands for the current knobs.
    using Shore = vyra::Shore;
    vyra::ShoreSlots shores;

    /** Installs the eight slots and hands slots 1..7 to the audio thread. Message thread. */
    void setShores (const vyra::ShoreSlots& given);

    /** Installs `given` (from the shore menu) as one undo step labelled `label`. Message thread. */
    void changeShores (const vyra::ShoreSlots& given, const juce::String& label) { shoreSteps.changeShores (given, label); }

    /** Resets the named groups (the RESET dock's ticks) from editor page `page` as one undo
        step; returns the names of the groups that changed something, empty when none did
        and no step was made. Message thread. */
    juce::StringArray applyReset (const juce::StringArray& groups, int page) { return shoreSteps.applyReset (groups, page); }

    //==============================================================================
    Held held { "INIT", 0 };                 // message thread
    vyra::PresetSteps presetSteps { *this }; // the variation slots; whole-sound steps (message thread)
    vyra::RollMemory roll;                   // the RANDOM dock's kept sound (message thread)
    bool randomRequest = false;              // MIDI RANDOM, for the editor's timer (message thread)
    vyra::RackEdits rackEdits { *this };     // message thread
    vyra::VetaRec vetaRec { *this };         // message thread
    vyra::MidiActions midiActions { *this }; // the timer's MIDI work (message thread)
    vyra::ShoreSteps shoreSteps { *this };   // shore changes and resets as steps (message thread)

    //==============================================================================
    // MIDI: the map (links are atomics), the settings (atomics the audio thread reads once a
    // block), the audio thread's scratch buffer for filtered events and what the filter let down.
    std::unique_ptr<vyra::MidiMap> midiMap;
    std::atomic<int> channel { 0 };
    std::atomic<int> outChannel { 1 };
    std::atomic<bool> programChange { true };
    std::atomic<bool> thru { false };
    juce::MidiBuffer midiScratch;
    vyra::HeldThroughFilter midiHeld; // audio thread
    vyra::MidiCarry midiCarry;        // audio thread; prepared in prepareToPlay

    //==============================================================================
    // The XYZW pad: its engine ticks on the message thread; the audio callback only hands it
    // the song's tempo and position once a block. Never empty after construction.
    std::unique_ptr<vyra::pad::Engine> padEngine;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    /** The winds' part of one sub-block of `length` samples (at most 64): rows with lane offsets,
        tempo and song position, the engine's render, the bus and the display hand-over. */
    void renderWinds (int length, double tempo, bool followSong, double ppq) noexcept;

    vyra::WindRowBlock blockWindRows {}; // this block's rows before the lane offsets

    // windRows holds blockWindRows with the lane offsets as they stood at the engine's
    // windOffsetChanges count windOffsetsApplied, while windRowsOffset is true: the offsets are
    // laid over again only when the block's rows were refilled or an offset moved.
    bool windRowsOffset = false;
    std::uint32_t windOffsetsApplied = 0;
    bool idleWorkSkipped = true;

    // onRackChanged for a rack a host's call set on another thread: called on the message thread.
    struct RackNotice final : juce::AsyncUpdater
    {
        explicit RackNotice (VyraCorvessaProcessor& p) : processor (p) {}
        ~RackNotice() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        VyraCorvessaProcessor& processor;
    } rackNotice { *this };

    // The thread inside setCurrentProgram, whose notices tellHost holds back.
    std::atomic<juce::Thread::ThreadID> hostProgramThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VyraCorvessaProcessor)
};
