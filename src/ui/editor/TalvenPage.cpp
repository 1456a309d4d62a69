// THE TALVEN page: its controls in the order the page makes them (which is the order of the
// binding lists and of the Content's children), its views' callbacks, its layout and its part
// of the timer tick. KEEP and the filter readout live here too.
#include "ui/editor/TalvenPage.h"

#include "params/ParamIndex.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/HistoryStepName.h"
#include "ui/editor/EditorText.h"
#include "ui/editor/ProcessorLink.h"
#include "ui/editor/VaivenKeep.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vyra::corvessa::editor
{

namespace
{
// Marks a knob whose value runs to both sides of zero. It is only a property on the component: the
// range, the value and the parameter connection stay as attachSlider() made them, so a new two-way
// knob needs this call as well as its attach call.
void setBipolar (juce::Slider& knob) { knob.getProperties().set ("bipolar", true); }
} // namespace

// The Content has to exist before the page does, because moduleMenus takes it here. Only captions
// are set at this point; no control is connected to a parameter or added to the Content until
// build() runs.
TalvenPage::TalvenPage (VyraCorvessaProcessor& p, Host& h)
    : processor (p),
      host (h),
      corvessaView (p),
      stepKeys (p),
      vaiven (vaivenWord()),
      moduleMenus (p, h.content())
{
    // Captions count from 1 and the array from 0, so lfos[0] reads "LFO 1". buildLfos() keeps the
    // same offset when it connects them.
    for (int n = 0; n < 4; ++n)
        lfos[(size_t) n].on.setButtonText ("LFO " + juce::String (n + 1));
}

//==============================================================================
void TalvenPage::build()
{
    // The views, with the callbacks the host gives them.
    host.plugView (ViewSlot::talvenView, corvessaView);
    // Both views are plugged in before any control is attached. A component draws its children in
    // order and attached controls are added last, so the controls end up above these views.
    host.plugView (ViewSlot::stepKeys, stepKeys);
    // A lane chosen in a view is not applied by the page directly: it goes to the host, and
    // laneShown() is where the page brings both views to a lane. The callbacks can capture `this`
    // because the views are members of the page and do not outlive it.
    corvessaView.onSelectLane = [this] (int lane) { host.selectLane (lane); };
    // The text is made on request, and filterReadoutText() keeps its last line, so asking again
    // with unchanged values costs little.
    corvessaView.readoutText = [this] { return filterReadoutText(); };
    corvessaView.onMidiMenu = [this] (int target, juce::Component* source) { host.showMidiMenu (target, source); };
    corvessaView.onPressStarts = [this] { host.beginPressStep(); };
    stepKeys.onLaneChosen = [this] (int lane) { host.selectLane (lane); };
    stepKeys.onPressStarts = [this] { host.beginPressStep(); };

    buildLanes();
    buildSound();

    // From TAPS on: TAPS and the LFOs belong to this page; ECHO, SPACE, THE MIXER and VAIVÉN
    // to every page.
    buildEffects();
    // The casts give the braced list one element type; without them the mix of buttons, boxes and
    // sliders could not be deduced. The -1 stands where buildLanes() passes a lane's index, since
    // these controls belong to no lane.
    for (auto* c : { (juce::Component*) &taps, (juce::Component*) &tapTimes[0], (juce::Component*) &tapLevels[0],
                     (juce::Component*) &tapTimes[1], (juce::Component*) &tapLevels[1], (juce::Component*) &tapTimes[2],
                     (juce::Component*) &tapLevels[2], (juce::Component*) &tapsFeedback, (juce::Component*) &tapsTone })
        host.showOnTalvenPage (*c, -1);
    buildVaiven();
    buildLfos();

    // The menus get a function rather than a stored record, so they ask the host for the layout
    // each time. The return type is spelled out because a lambda would otherwise deduce a plain
    // EditorLayout and copy the whole record at each call.
    moduleMenus.layout = [this]() -> const EditorLayout& { return host.layout(); };
    moduleMenus.owner = &host.content(); // gone with the editor
    moduleMenus.onStatus = [this] (const juce::String& text) { host.showStatus (text); };
}

// Brings both views to `lane`, counted from 0. It only updates what the views show and does not
// call back into the host, so the host can use it to answer a choice that began in one of these
// views.
void TalvenPage::laneShown (int lane)
{
    // If the melt view is already on this lane its setter is skipped; the step keys below are set
    // and repainted either way.
    if (corvessaView.selectedLane != lane)
        corvessaView.setSelectedLane (lane);
    // The step keys take only 0 to 3: a lane of -1 becomes 0 and a lane of 5 becomes 3.
    stepKeys.selectedLane = std::clamp (lane, 0, 3);
    stepKeys.repaint();
}

// Makes four complete sets of lane controls, one per lane, and then the sequencer row they share.
// place() gives all four sets the same bounds, so the lane index passed to showOnTalvenPage() is
// what tells the sets apart. A lane control left out of that list would lie over the other lanes'
// controls with nothing to tie it to its own.
void TalvenPage::buildLanes()
{
    for (int k = 1; k <= 4; ++k)
    {
        // `k` counts from 1 because laneRow() and the tooltips do, while the array and the host's
        // lane index count from 0. For k = 3 this fills lanes[2], reads the parameters of row 3,
        // writes "LANE 3" in the tooltip and registers the controls under lane 2.
        auto& lane = lanes[(size_t) (k - 1)];
        const juce::String n (k);
        host.attachCombo (lane.dest, pidx::laneRow (k, pidx::lane::dest),
                          "LANE " + n + " DEST: where this lane goes. PITCH lanes are pulled to SCALE (100 % AMOUNT spans two octaves); "
                                        "a lane on another LANE's AMOUNT plays that lane");
        host.attachSlider (lane.amount, pidx::laneRow (k, pidx::lane::amount), "AMOUNT",
                           "AMOUNT: how far the steps move the DEST, either way (100 % = the whole knob; a PITCH lane: two octaves)", "roll");
        // AMOUNT moves the destination either way, so its rest position is zero and not the low
        // end. LENGTH, MUTATE and CHANCE run one way and are not marked.
        setBipolar (lane.amount);
        host.attachSlider (lane.length, pidx::laneRow (k, pidx::lane::length), "LENGTH",
                           "LENGTH: how many steps before the lane comes round (1 .. 32). Odd lengths drift against the others and meet again",
                           "roll");
        host.attachCombo (lane.rate, pidx::laneRow (k, pidx::lane::rate),
                          "RATE: how fast this lane steps, in time with the song (1/64 .. 1 BAR, T = triplet, D = dotted)");
        host.attachCombo (lane.direction, pidx::laneRow (k, pidx::lane::direction),
                          "DIRECTION: FORWARD, BACKWARD, PENDULUM, RANDOM (the same dice every time the bar comes round), DRUNK (a step either way)");
        host.attachSlider (lane.mutate, pidx::laneRow (k, pidx::lane::mutate), "MUTATE",
                           "MUTATE: each time the lane comes round its steps wander a little from what you drew, pulled home. Nothing is "
                           "written: the ghost ticks show the wander. 0 = exactly what you drew",
                           "roll");
        host.attachSlider (lane.chance, pidx::laneRow (k, pidx::lane::chance), "CHANCE", "CHANCE: how likely a MAYBE step is to come", "roll");

        for (auto* c : { (juce::Component*) &lane.dest, (juce::Component*) &lane.amount, (juce::Component*) &lane.length,
                         (juce::Component*) &lane.rate, (juce::Component*) &lane.direction, (juce::Component*) &lane.mutate,
                         (juce::Component*) &lane.chance })
            host.showOnTalvenPage (*c, k - 1);
    }

    // The REC key is the shell's (the timer mirrors it); the sequencer row follows.
    host.attachButton (seq, pidx::seqOn, "SEQ: LAS VETAS on / off (OFF keeps every step: the patch stands still)", "pill");
    // From here to HOLD the controls exist once and act on all the lanes together, which is why
    // they are attached outside the loop and registered with -1 below.
    host.attachCombo (trig, pidx::trig,
                      "TRIG: OFF = the envelopes start with your keys only. LANE 1 = lane 1's steps strike them again while a key is held "
                      "(REST and TIE strike nothing; x2 x3 x4 strike inside the step). EVERY LANE = any lane's step strikes");
    host.attachCombo (scale, pidx::scale, "SCALE: the notes PITCH lanes are pulled to, above the key you play (FREE: not pulled)");
    host.attachButton (keyReset, pidx::keyReset,
                       "KEY RESET: a new note starts the lanes from step 1 (when the song is not playing; with the song they follow the bar)",
                       "pill");
    host.attachSlider (swing, pidx::swing, "SWING", "SWING: every second step comes late (0 .. 75 %)", "roll");
    host.attachButton (hold, pidx::hold,
                       "HOLD: the notes stay when you let go (double-click the melt does the same). With nothing playing, HOLD plays a low "
                       "C so CORVESSA sounds on its own. No preset turns it on or off",
                       "pill");
    hold.getProperties().set ("midiTarget", 100003); // MIDI learn on HOLD learns the action, not the parameter

    for (auto* c : { (juce::Component*) &seq, (juce::Component*) &trig, (juce::Component*) &scale, (juce::Component*) &keyReset,
                     (juce::Component*) &swing, (juce::Component*) &hold })
        host.showOnTalvenPage (*c, -1);
}

// Connects the voice's controls group by group: oscillators, waves, filter, feedback, heat,
// envelopes, voices. The sequence of calls fixes the binding lists and the child order, so moving
// a line here changes more than the look of the code. The controls are handed to
// showOnTalvenPage() together at the end.
void TalvenPage::buildSound()
{
    // The two oscillators and the two waves go through the shared binders instead of single attach
    // calls, so each pair is set up alike; the last argument, "1" to "4", says which one is meant.
    auto& b = host.controlBindings();
    // Pairs five knobs with five parameters that follow each other in the index, starting at
    // `base`: k[3] of OSC 1 gets osc1Pitch + 3. This holds only while the five parameters of an
    // oscillator stay together and in this order; a parameter put between them would connect the
    // later knobs to the wrong ones without a compile error.
    const auto knobs = [] (std::array<Knob, 5>& k, int base) {
        return std::array<KnobParam, 5> { KnobParam { k[0], base }, KnobParam { k[1], base + 1 }, KnobParam { k[2], base + 2 },
                                          KnobParam { k[3], base + 3 }, KnobParam { k[4], base + 4 } };
    };
    const auto o1 = knobs (osc1, pidx::osc1Pitch);
    b.buildOscControls (o1[0], o1[1], o1[2], o1[3], o1[4], "1");
    const auto o2 = knobs (osc2, pidx::osc2Pitch);
    b.buildOscControls (o2[0], o2[1], o2[2], o2[3], o2[4], "2");
    host.attachButton (sync, pidx::sync, "SYNC: OSC 2 starts again every time OSC 1 does (hard sync): move OSC 2's PITCH for the tearing sound",
                       "pill");
    host.attachSlider (slop, pidx::slop, "SLOP",
                       "SLOP: how loose the voices are: each oscillator drifts on its own, every note starts at its own phase, every voice is "
                       "a little off in pitch and cutoff, as an old voice card. 0 = exact",
                       "roll");
    host.attachSlider (noise, pidx::noise, "NOISE", "NOISE: into the filter with the oscillators", "text");

    host.attachButton (waves, pidx::wavesOn, "WAVES: on / off (OFF keeps every setting). Two digital oscillators over eight home-made tables",
                       "roll");
    // Unlike the oscillators, each wave knob names its parameter, so this call does not depend on
    // the wave parameters being neighbours. The array order (PITCH, FINE, SCAN, LEVEL) still has
    // to match the bounds that place() reads by the same index.
    b.buildWaveControls (wave3Table, pidx::wave3Table, { wave3[0], pidx::wave3Pitch }, { wave3[1], pidx::wave3Fine },
                         { wave3[2], pidx::wave3Scan }, { wave3[3], pidx::wave3Level }, "3");
    b.buildWaveControls (wave4Table, pidx::wave4Table, { wave4[0], pidx::wave4Pitch }, { wave4[1], pidx::wave4Fine },
                         { wave4[2], pidx::wave4Scan }, { wave4[3], pidx::wave4Level }, "4");
    host.attachSlider (ring, pidx::ring, "RING", "RING: WAVE 3 times WAVE 4 (ring modulation), in place of WAVE 3. No FM in CORVESSA, ever",
                       "roll");

    host.attachSlider (cutoff, pidx::cutoff, "CUTOFF", "CUTOFF: where the lowpass sits. Drag the melt sideways for the same", "text");
    host.attachSlider (resonance, pidx::resonance, "RES", "RESONANCE: how the filter rings at the cut. Near 100 % the 4 POLE sings by itself",
                       "text");
    host.attachSlider (drive, pidx::filterDrive, "DRIVE", "DRIVE: the mixer pushed into the ladder: it saturates before it rings, thick and warm",
                       "text");
    host.attachSlider (envAmount, pidx::envAmount, "ENV", "ENV AMOUNT: how far ENV 1 opens (or, below 0, closes) the filter: up to 7 octaves",
                       "text");
    // ENV AMOUNT can close the filter as well as open it, so zero is its neutral point.
    setBipolar (envAmount);
    host.attachSlider (keyTrack, pidx::keyTrack, "KEY", "KEY: the filter follows the notes you play (100 % = an octave per octave)", "text");
    host.attachCombo (poles, pidx::poles,
                      "POLES: 4 POLE (the ladder: deep, round, it self-oscillates) or 2 POLE (open, buzzy, it snarls when driven)");
    host.attachSlider (split, pidx::split, "SPLIT",
                       "SPLIT: the left filter goes down and the right one up by this many octaves: the stereo filter", "text");
    setBipolar (split);
    host.attachSlider (highPass, pidx::highPass, "HIGH PASS", "HIGH PASS: a 12 dB highpass after the voices", "text");
    host.attachSlider (velocity, pidx::velocity, "VELOCITY", "VELOCITY: how much how hard you play opens the amp and ENV 1's reach", "text");

    // `feedback` is the switch of the comb section, not an amount; how much comes back round is
    // `fbAmount`. The taps and the echo have feedback knobs of their own, attached in
    // buildEffects().
    host.attachButton (feedback, pidx::fbOn,
                       "FEEDBACK: on / off (OFF keeps every setting). A comb tuned to the note, saturating in its loop: a metal ring, a cave hum",
                       "roll");
    host.attachSlider (fbTune, pidx::fbTune, "TUNE", "FB TUNE: the comb this many semitones from the note", "text");
    host.attachSlider (fbAmount, pidx::fbAmount, "AMOUNT", "FB AMOUNT: how much comes back round. High: it rings on its own", "roll");
    host.attachSlider (fbDamp, pidx::fbDamp, "DAMP", "FB DAMP: the loop darkens: from bright metal to a hum in a cave", "roll");
    // `heat` is the switch and heatKnobs[0] the knob that is also called HEAT; they belong to two
    // parameters, heatOn and heat. The other three knobs are ESCORIA, BITS and TONE, in the order
    // place() expects.
    host.attachButton (heat, pidx::heatOn, "HEAT: on / off (OFF keeps every setting). After the voices: drive, ESCORIA, BITS", "roll");
    host.attachSlider (heatKnobs[0], pidx::heat, "HEAT", "HEAT: driven hot, a little lopsided, as a hot transistor", "roll");
    host.attachSlider (heatKnobs[1], pidx::escoria, "ESCORIA", "ESCORIA: the slag: the sample rate falls (the hack)", "roll");
    host.attachSlider (heatKnobs[2], pidx::bits, "BITS", "BITS: the steps of the sound get coarse", "roll");
    host.attachSlider (heatKnobs[3], pidx::heatTone, "TONE", "HEAT TONE: the top of the heat taken off", "roll");

    // These four tables drive the double loop below. `prefixes` and `bases` are read by envelope,
    // `stages` and `labels` by stage, so an entry moved in one table has to move in its partner
    // too.
    const char* const prefixes[] = { "ENV 1 (the filter): ", "ENV 2 (the amp): ", "ENV 3 (anywhere): " };
    const int bases[] = { pidx::env1Attack, pidx::env2Attack, pidx::env3Attack };
    const char* const stages[] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
    const char* const labels[] = { "A", "D", "S", "R" };
    // Each envelope's four parameters must follow its ATTACK in the order A, D, S, R. For env = 1
    // and stage = 2 the index is env2Attack + 2, the label "S" and the tooltip "ENV 2 (the amp):
    // SUSTAIN". SUSTAIN is a level and not a time, so it alone goes without the range in
    // milliseconds and seconds. ENV 3's knobs take the "roll" side, those of the other two "text".
    for (int env = 0; env < 3; ++env)
        for (int stage = 0; stage < 4; ++stage)
            host.attachSlider (envelopes[(size_t) env][(size_t) stage], bases[env] + stage, labels[stage],
                               juce::String (prefixes[env]) + stages[stage] + (stage == 2 ? "" : " (0.5 ms .. 10 s, analog curves)"),
                               env == 2 ? "roll" : "text");
    host.attachButton (env3, pidx::env3On, "ENV 3: on / off (OFF keeps every setting). Its own envelope on any DEST, each voice its own", "roll");
    host.attachCombo (env3Dest, pidx::env3Dest, "ENV 3 DEST: where ENV 3 goes (PITCH: a drop for kicks and toms; SCAN, CUTOFF, FEEDBACK ...)");
    host.attachSlider (env3Amount, pidx::env3Amount, "AMOUNT", "ENV 3 AMOUNT: how far, either way (a PITCH DEST: up to two octaves)", "roll");
    setBipolar (env3Amount);

    host.attachCombo (voiceMode, pidx::voiceMode,
                      "VOICES: POLY 2 .. 32 (chords; every voice a whole CORVESSA, the lanes move them together), MONO (one voice, the last "
                      "note; a held key comes back; every note strikes), LEGATO (notes over each other only slide), UNISON (one note, eight "
                      "voices stacked: DETUNE spreads them). 32 voices in all");
    // The places in voiceKnobs are fixed: UNISON, DETUNE, GLIDE, BEND, WHEEL AMOUNT. place() gives
    // each the bounds with the same index, so changing the order here without changing the layout
    // would swap knobs on screen.
    host.attachSlider (voiceKnobs[0], pidx::unison, "UNISON", "UNISON: 1 .. 4 voices on every note, fanned out by DETUNE. Up to 32 voices in all (POLY 8 x 4)",
                       "text");
    host.attachSlider (voiceKnobs[1], pidx::detune, "DETUNE", "DETUNE: how far the UNISON voices spread in pitch and across left and right", "text");
    host.attachSlider (voiceKnobs[2], pidx::glide, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)", "text");
    host.attachSlider (voiceKnobs[3], pidx::bend, "BEND", "BEND: the pitch wheel's reach (0 .. 12 semitones)", "text");
    // WHEEL DEST is attached between voiceKnobs[3] and voiceKnobs[4], so that it comes just before
    // its amount in the binding lists and among the children, although the array holds the five
    // knobs together.
    host.attachCombo (wheelDest, pidx::wheelDest, "WHEEL DEST: where the mod wheel goes");
    host.attachSlider (voiceKnobs[4], pidx::wheelAmount, "WHEEL", "WHEEL AMOUNT: how far the mod wheel moves its DEST, either way", "text");
    setBipolar (voiceKnobs[4]);
    // TEMPO is attached in a plugin as well, so the lists are the same everywhere; place() decides
    // whether it can be used.
    host.attachSlider (tempo, pidx::tempo, "TEMPO", "TEMPO: the app's own clock (in a DAW, CORVESSA follows the song)", "text");

    // Naming the element type lets sliders, buttons and boxes convert to Component pointers
    // without a cast on each. The list is kept by hand: a control attached above but missing here
    // is never handed to showOnTalvenPage(), so a new one needs an entry in both places.
    for (auto* c : std::initializer_list<juce::Component*> {
             &osc1[0], &osc1[1], &osc1[2], &osc1[3], &osc1[4], &osc2[0], &osc2[1], &osc2[2], &osc2[3], &osc2[4], &sync, &slop, &noise,
             &waves, &wave3Table, &wave3[0], &wave3[1], &wave3[2], &wave3[3], &wave4Table, &wave4[0], &wave4[1], &wave4[2], &wave4[3],
             &ring, &cutoff, &resonance, &drive, &envAmount, &keyTrack, &poles, &split, &highPass, &velocity, &feedback, &fbTune,
             &fbAmount, &fbDamp, &heat, &heatKnobs[0], &heatKnobs[1], &heatKnobs[2], &heatKnobs[3], &env3, &env3Dest, &env3Amount,
             &voiceMode, &voiceKnobs[0], &voiceKnobs[1], &voiceKnobs[2], &voiceKnobs[3], &wheelDest, &voiceKnobs[4], &tempo })
        host.showOnTalvenPage (*c, -1);
    // The twelve envelope knobs are registered in a loop of their own because they sit in a nested
    // array.
    for (auto& env : envelopes)
        for (auto& knob : env)
            host.showOnTalvenPage (knob, -1);
}

// Attaches TAPS, ECHO, SPACE and THE MIXER but registers none of them with a page. build() does
// that afterwards for TAPS alone, so a control added to TAPS also has to go into the list there.
void TalvenPage::buildEffects()
{
    host.attachButton (taps, pidx::tapsOn,
                       "TAPS: on / off (OFF keeps every setting). Three taps in time with the song: 1 leans left, 2 right, 3 in the middle, "
                       "and feeds back",
                       "roll");
    // The three times are neighbours in the parameter index and so are the three levels, in two
    // separate runs. For t = 2 the box gets tap1Time + 2 and the knob tap1Level + 2, both named
    // TAP 3. The controls themselves are attached in turn: time 1, level 1, time 2 and so on.
    for (int t = 0; t < 3; ++t)
    {
        const juce::String n (t + 1);
        host.attachCombo (tapTimes[(size_t) t], pidx::tap1Time + t, "TAP " + n + " TIME: in time with the song");
        host.attachSlider (tapLevels[(size_t) t], pidx::tap1Level + t, "TAP " + n, "TAP " + n + ": its level", "roll");
    }
    host.attachSlider (tapsFeedback, pidx::tapsFeedback, "FEEDBACK", "TAPS FEEDBACK: tap 3 back into the line", "roll");
    host.attachSlider (tapsTone, pidx::tapsTone, "TONE", "TAPS TONE: each pass round gets darker", "roll");

    host.attachButton (echo, pidx::echoOn, "ECHO: on / off. The suite's echo (TAPE, DIGITAL, BUCKET, REVERSE), as every VYRA product", "roll");
    host.attachCombo (echoType, pidx::echoType,
                      "ECHO TYPE: TAPE (wow, it darkens), DIGITAL (clean), BUCKET (a bucket brigade: dark and grainy), REVERSE");
    host.attachCombo (echoTime, pidx::echoTime, "ECHO TIME: in time with the song");
    host.attachSlider (echoFeedback, pidx::echoFeedback, "FEEDBACK", "ECHO FEEDBACK", "roll");
    host.attachSlider (echoLevel, pidx::echoLevel, "LEVEL", "ECHO LEVEL", "roll");
    host.attachButton (space, pidx::spaceOn, "SPACE: on / off. The suite's space (HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD)", "roll");
    host.attachCombo (spaceType, pidx::spaceType, "SPACE TYPE: HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD");
    host.attachSlider (spaceSize, pidx::spaceSize, "SIZE", "SPACE SIZE", "roll");
    host.attachSlider (spaceDecay, pidx::spaceDecay, "DECAY", "SPACE DECAY (0.2 .. 30 s)", "roll");
    host.attachSlider (spaceLevel, pidx::spaceLevel, "LEVEL", "SPACE LEVEL", "roll");

    host.attachSlider (spread, pidx::spread, "SPREAD",
                       "SPREAD: OSC 1 and WAVE 3 lean left, OSC 2 and WAVE 4 right: the two filters get different sounds", "text");
    host.attachSlider (width, pidx::width, "WIDTH", "WIDTH: CORVESSA from mono (0) to extra wide (200 %)", "text");
    host.attachSlider (out, pidx::output, "OUT", "OUT: the level of everything that leaves CORVESSA", "text");
    host.attachButton (mixLock, pidx::mixLock, "MIX LOCK: on = loading a preset leaves THE MIXER as it is (SPREAD, WIDTH, OUT)", "pill");
}

// Attaches the controls of both modes, the line (ROUTE, FERRY) and the square (PAD X, PAD Y),
// whichever is on. Only place() chooses which pair is visible, so switching PAD needs a new
// placement and no new binding.
void TalvenPage::buildVaiven()
{
    const auto word = vaivenWord();
    host.attachButton (vaiven, pidx::vaivenOn,
                       word + ": ON = the sound crosses between SHORES (A is the knobs now, B .. H are presets you took). THE MIXER and the "
                              "LFOs never cross. Every knob's lit ring shows what is heard. OFF = the knobs alone; the shores stay",
                       "roll");
    host.attachCombo (route, pidx::vaivenRoute, "ROUTE: how many shores the ferry visits, in order (A, B, C ...)");
    host.attachCombo (crossing, pidx::vaivenCrossing, "CROSSING: how long one shore-to-shore trip takes when you send the ferry. CUT = at once");
    host.attachButton (tide, pidx::vaivenTide, "TIDE: the ferry crosses on its own, locked to the song", "roll");
    host.attachCombo (tideRate, pidx::vaivenTideRate, "TIDE RATE: how long one tide takes");
    host.attachCombo (tideShape, pidx::vaivenTideShape, "TIDE SHAPE: SINE, RAMP, STEP, HOLD");
    host.attachButton (pad, pidx::vaivenPad, "PAD: the shores on a square instead of a line. Corners W (the knobs), X (B), Y (C), Z (D): drag the puck",
                       "pill");
    host.attachSlider (padX, pidx::vaivenPadX, {}, "PAD X: the puck toward X (and Z). MIDI-learn it to play the pad from your controller", "text");
    // The style is set after attachSlider(), which gives the slider its look. PAD X lies flat and
    // PAD Y stands upright, so each moves the way the puck does.
    padX.setSliderStyle (juce::Slider::LinearHorizontal);
    host.attachSlider (padY, pidx::vaivenPadY, {}, "PAD Y: the puck toward Y (and Z)", "text");
    padY.setSliderStyle (juce::Slider::LinearVertical);
    // PAD X and PAD Y jump to the click: the press's step must be open before they move.
    padX.onPressStarts = [this] { host.beginPressStep(); };
    padY.onPressStarts = [this] { host.beginPressStep(); };
    host.attachSlider (position, pidx::vaivenPos, "FERRY", word + ": where the ferry goes, from shore A to the last shore of the route", "roll");

    // KEEP is an action and has no parameter behind it, so none of the binders fits. What they do
    // for the other controls is done by hand here: the style, the tooltip, the click and the place
    // in the Content.
    keepKey.getProperties().set ("style", "pill");
    keepKey.setTooltip ("KEEP: the blend you hear becomes the knobs (one undo step); the ferry rests at A");
    keepKey.onClick = [this] { keepVaivenBlend(); };
    host.content().addAndMakeVisible (keepKey);

    // The strip lies above the VAIVÉN controls.
    host.raiseVaivenStrip();
}

// Connects the four LFO rows. Their switches got their captions in the constructor, and their
// scopes are not made here. All four rows show at once, so they are registered with -1 and, unlike
// the lanes, each has bounds of its own in place().
void TalvenPage::buildLfos()
{
    for (int n = 1; n <= 4; ++n)
    {
        // `n` counts from 1 for lfoRow() and the tooltip and the array from 0: n = 4 connects
        // lfos[3].
        auto& lfo = lfos[(size_t) (n - 1)];
        const juce::String number (n);
        host.attachButton (lfo.on, pidx::lfoRow (n, pidx::lfo::on),
                           "LFO " + number + ": on / off (OFF keeps every setting). It moves its TARGET, locked to the song, on top of the knob",
                           "roll");
        host.attachCombo (lfo.wave, pidx::lfoRow (n, pidx::lfo::wave), "WAVE: SINE, TRIANGLE, SQUARE, SAW, RAMP; RANDOM (held), DRIFT (wandered between)");
        host.attachCombo (lfo.rate, pidx::lfoRow (n, pidx::lfo::rate), "RATE: how long one cycle takes, in time with the song (1/32 .. 16 BARS)");
        host.attachCombo (lfo.target, pidx::lfoRow (n, pidx::lfo::target), "TARGET: the knob this LFO moves. Two LFOs on one knob add up");
        host.attachSlider (lfo.depth, pidx::lfoRow (n, pidx::lfo::depth), "DEPTH", "DEPTH: how far it moves the knob, either way", "roll");
        // DEPTH turns the LFO's movement over when it is below zero, so it is marked as running
        // both ways.
        setBipolar (lfo.depth);
        for (auto* c : { (juce::Component*) &lfo.on, (juce::Component*) &lfo.wave, (juce::Component*) &lfo.rate,
                         (juce::Component*) &lfo.target, (juce::Component*) &lfo.depth })
            host.showOnTalvenPage (*c, -1);
    }
}

//==============================================================================
void TalvenPage::place (const EditorLayout& layout)
{
    // Bounds come only from the record passed in and not from host.layout(), so one placement
    // cannot mix two layouts. No control is made or connected here, and the method can run again
    // for each new layout.
    const auto& t = layout.talven;
    // All four lanes get the same rectangles on purpose: they share one row of the design, and the
    // lane each set was registered under tells them apart.
    for (auto& lane : lanes)
    {
        lane.dest.setBounds (t.laneDest);
        lane.amount.setBounds (t.laneAmount);
        lane.length.setBounds (t.laneLength);
        lane.rate.setBounds (t.laneRate);
        lane.direction.setBounds (t.laneDirection);
        lane.mutate.setBounds (t.laneMutate);
        lane.chance.setBounds (t.laneChance);
    }
    hold.setBounds (t.hold);
    seq.setBounds (t.seq);
    trig.setBounds (t.trig);
    scale.setBounds (t.scale);
    keyReset.setBounds (t.keyReset);
    swing.setBounds (t.swing);

    // The index means the same on both sides, as in buildSound(): place 0 is PITCH for the
    // oscillators here and for the waves below.
    for (size_t k = 0; k < 5; ++k)
    {
        osc1[k].setBounds (t.osc1[k]);
        osc2[k].setBounds (t.osc2[k]);
    }
    sync.setBounds (t.sync);
    slop.setBounds (t.slop);
    noise.setBounds (t.noise);
    wave3Table.setBounds (t.wave3Table);
    wave4Table.setBounds (t.wave4Table);
    for (size_t k = 0; k < 4; ++k)
    {
        wave3[k].setBounds (t.wave3[k]);
        wave4[k].setBounds (t.wave4[k]);
    }
    waves.setBounds (t.wavesSwitch);
    ring.setBounds (t.ring);
    cutoff.setBounds (t.cutoff);
    resonance.setBounds (t.resonance);
    drive.setBounds (t.drive);
    envAmount.setBounds (t.envAmount);
    keyTrack.setBounds (t.keyTrack);
    poles.setBounds (t.poles);
    split.setBounds (t.split);
    highPass.setBounds (t.highPass);
    velocity.setBounds (t.velocity);

    feedback.setBounds (t.feedbackSwitch);
    fbTune.setBounds (t.fbTune);
    fbAmount.setBounds (t.fbAmount);
    fbDamp.setBounds (t.fbDamp);
    heat.setBounds (t.heatSwitch);
    for (size_t k = 0; k < 4; ++k)
        heatKnobs[k].setBounds (t.heat[k]);
    // The first index is the envelope and the second the stage in the order A, D, S, R, the same
    // as when the knobs were attached.
    for (size_t env = 0; env < 3; ++env)
        for (size_t stage = 0; stage < 4; ++stage)
            envelopes[env][stage].setBounds (t.envelopes[env][stage]);
    env3.setBounds (t.env3Switch);
    env3Dest.setBounds (t.env3Dest);
    env3Amount.setBounds (t.env3Amount);
    voiceMode.setBounds (t.voicesBox);
    wheelDest.setBounds (t.wheelDest);
    for (size_t k = 0; k < 5; ++k)
        voiceKnobs[k].setBounds (t.voiceKnobs[k]);
    tempo.setBounds (t.tempo);
    tempo.setEnabled (isStandalone (processor)); // the app's own clock; a host's song sets the tempo

    taps.setBounds (t.tapsSwitch);
    for (size_t k = 0; k < 3; ++k)
    {
        tapTimes[k].setBounds (t.tapTime[k]);
        tapLevels[k].setBounds (t.tapLevel[k]);
    }
    tapsFeedback.setBounds (t.tapsFeedback);
    tapsTone.setBounds (t.tapsTone);
    echo.setBounds (t.echoSwitch);
    echoType.setBounds (t.echoType);
    echoTime.setBounds (t.echoTime);
    echoFeedback.setBounds (t.echoFeedback);
    echoLevel.setBounds (t.echoLevel);
    space.setBounds (t.spaceSwitch);
    spaceType.setBounds (t.spaceType);
    spaceSize.setBounds (t.spaceSize);
    spaceDecay.setBounds (t.spaceDecay);
    spaceLevel.setBounds (t.spaceLevel);
    spread.setBounds (t.spread);
    width.setBounds (t.width);
    out.setBounds (t.out);
    mixLock.setBounds (t.mixLock);

    // VAIVÉN: the route's controls or the pad's, and those over the enlarged strip in front.
    const bool padOn = layout.padLaidOut;
    vaiven.setBounds (t.vaivenSwitch);
    pad.setBounds (t.padSwitch);
    keepKey.setBounds (t.keepKey);
    // The choice follows the layout record and not the PAD parameter, so the visible controls are
    // those this record has bounds for, even if the parameter has changed since. The hidden pair
    // keeps its old bounds and is placed again when its mode returns.
    route.setVisible (! padOn);
    position.setVisible (! padOn);
    padX.setVisible (padOn);
    padY.setVisible (padOn);
    if (! padOn)
    {
        route.setBounds (t.route);
        position.setBounds (t.position);
    }
    else
    {
        padX.setBounds (t.padX);
        padY.setBounds (t.padY);
    }
    crossing.setBounds (t.crossing);
    tide.setBounds (t.tide);
    tideRate.setBounds (t.tideRate);
    tideShape.setBounds (t.tideShape);
    // build() raised the strip over the VAIVÉN controls, and with the pad laid out it covers these
    // six, so they are brought back above it or they could be neither seen nor clicked. `false`
    // keeps the keyboard focus where it is. The call moves them to the end of the Content's
    // children, so from then on the child order is not exactly the one build() made.
    if (padOn)
        for (auto* c : { (juce::Component*) &padX, (juce::Component*) &padY, (juce::Component*) &crossing, (juce::Component*) &tide,
                         (juce::Component*) &tideRate, (juce::Component*) &tideShape })
            c->toFront (false);

    for (size_t k = 0; k < 4; ++k)
    {
        const auto& l = t.lfos[k];
        lfos[k].on.setBounds (l.onSwitch);
        lfos[k].wave.setBounds (l.wave);
        lfos[k].rate.setBounds (l.rate);
        lfos[k].target.setBounds (l.target);
        lfos[k].depth.setBounds (l.depth);
    }
}

//==============================================================================
void TalvenPage::frame (const vyra::EngineSnapshot& snapshot)
{
    // This asks whether the melt can be seen on the page in view, not only whether its own visible
    // flag is set. It decides the repaints below; the view's data is brought up to date in either
    // case.
    const bool shows = shownOnPage (host, corvessaView);
    // A read-only reference to the same clock, not a copy: the values read through it below are
    // those of the tick on the next line.
    const auto& clock = meltClock;
    meltClock.tick (host.highResolutionMs(), shows);

    corvessaView.snapshot = snapshot;
    // scopeFrames is a ring of nine frames. The newest is written at scopeIndex, which then moves
    // on, from 8 back to 0, so after this step it points at the oldest frame, the next to be
    // overwritten. Each frame has to be at least as long as the snapshot's scope, because the copy
    // takes its length from the snapshot.
    std::copy (std::begin (snapshot.scope), std::end (snapshot.scope), corvessaView.scopeFrames[(size_t) corvessaView.scopeIndex].begin());
    corvessaView.scopeIndex = (corvessaView.scopeIndex + 1) % 9;
    // The wobble moves by a fixed amount per call and not by elapsed time: 25 calls add 1.0,
    // however long they took.
    corvessaView.wobblePhase += 0.04f;

    corvessaView.lastTick = clock.lastMs;
    corvessaView.tickSeconds = clock.frameTime;
    corvessaView.clock = clock.runningTime;
    // The peak is raised before it is limited to 0 .. 1, so the glitch reaches full strength below
    // full level: a peak of 0.5 gives 0.7, and anything from about 0.72 up gives 1.
    corvessaView.glitch.update (std::clamp (snapshot.outputPeak * 1.4f, 0.0f, 1.0f), clock.frameTime);
    // THE MELT moves every tick (its traces wobble and its time code runs even in silence), but
    // in silence only a few rows of its traces and its time code show it: the view says what
    // changed. The lanes and the keys change only with what they show.
    const bool lanesMoved = corvessaView.lanesChanged();
    // lanesChanged() has been asked by now whether the view shows or not, while meltChanges() is
    // asked only when it does. Repainting the areas they name, and not the whole view, is what
    // keeps a quiet tick cheap.
    if (shows)
    {
        if (lanesMoved)
            corvessaView.repaint (corvessaView.laneRepaintArea());
        for (const auto& area : corvessaView.meltChanges())
            corvessaView.repaint (area);
    }

    // The snapshot goes in first, so that shownChanged() judges this tick's state and not the one
    // before.
    stepKeys.snapshot = snapshot;
    if (stepKeys.shownChanged())
        stepKeys.repaint();
}

// Makes a line such as "POLY 8 x2   1.2 kHz   RES 35%   4 POLE" from the values that are heard,
// which can differ from the knobs while VAIVÉN or an LFO moves them. The last line is kept with
// the five values it was made from and returned again while they stay the same. A sixth value in
// the text would have to join that array, or the line would go stale.
juce::String TalvenPage::filterReadoutText() const
{
    const auto now = host.milliseconds();
    // The time is read once and shared, so all five values are judged at the same moment.
    const auto heard = [this, now] (int index) { return heardValue (processor, index, now); };
    // Converting a float that is not finite or does not fit an int is undefined in C++, so both
    // cases are caught before the cast. A value that is not finite becomes -1, which matches no
    // choice; others are limited to a million either way and lose their fraction.
    const auto whole = [] (float v) { return std::isfinite (v) ? (int) std::clamp (v, -1.0e6f, 1.0e6f) : -1; };

    // The text below reads these by position: 0 voice mode, 1 unison, 2 cutoff, 3 resonance, 4
    // poles.
    const std::array<float, 5> values { heard (pidx::voiceMode), heard (pidx::unison), heard (pidx::cutoff), heard (pidx::resonance),
                                        heard (pidx::poles) };
    // The bytes are compared and not the numbers, so a NaN that stays the same still counts as
    // unchanged; with == it would force a new line on each call. `readoutMade` covers the first
    // call, when there is no line to return yet.
    if (readoutMade && std::memcmp (values.data(), readoutValues.data(), sizeof (values)) == 0)
        return readoutLine;

    juce::String text;
    // The mode's name comes from the parameter table, so it matches the choice list. An index
    // outside the list, including the -1 for a value that is not finite, leaves the name out
    // instead of reading past the end.
    const auto& modes = vyra::paramTable()[pidx::voiceMode].choices;
    if (const int mode = whole (values[0]); mode >= 0 && mode < modes.size())
        text << modes[mode];
    // One voice per note is the plain case and gets no suffix; a value of 2 adds " x2". A NaN
    // fails the comparison and adds nothing.
    if (const float unison = values[1]; unison > 1.5f)
        text << " x" << whole (unison);
    text << "   ";

    // From 1000 Hz up the cutoff is shown in kHz with one decimal, below that in whole Hz: 1240
    // gives "1.2 kHz" and 440.4 gives "440 Hz". The unrounded value picks the unit, so 999.6 reads
    // "1000 Hz".
    const float cutoffHz = values[2];
    if (cutoffHz >= 1000.0f)
        text << juce::String (cutoffHz / 1000.0f, 1) << " kHz";
    else
        text << (int) std::nearbyint (cutoffHz) << " Hz";
    // Resonance is held as a fraction and shown as a rounded percentage: 0.354 gives "RES 35%".
    text << "   RES " << (int) std::nearbyint (values[3] * 100.0f) << "%   ";
    // Only choice 1 reads "4 POLE"; any other value, a value that is not finite included, reads "2
    // POLE".
    text << (whole (values[4]) == 1 ? "4 POLE" : "2 POLE");

    readoutValues = values;
    readoutLine = text;
    readoutMade = true;
    return text;
}

// Writes the blend being heard into the knobs. It collects the knob values, the shores and the
// heard crossing, lets keepBlend() work out the result, sets the ferry or the puck to A in that
// result, and applies it all as one undo step. With VAIVÉN off it only reports and changes
// nothing.
void TalvenPage::keepVaivenBlend()
{
    auto& p = processor;
    const auto status = [this] (const juce::String& text) { host.showStatus (text); };
    const auto word = vaivenWord();
    // The switch is read as set and not as heard. It is stored as a float, so 0.5 divides off from
    // on, as it does for PAD further down.
    if (rawValue (p, pidx::vaivenOn) < 0.5f)
    {
        status (word + " IS OFF  |  NOTHING TO KEEP");
        return;
    }

    // getValue() gives the 0 .. 1 position of a parameter; convertFrom0to1() turns it into the
    // parameter's own units, so keepBlend() gets real values for the knobs. The array covers all
    // parameters by index, which lets the result be applied whole.
    std::array<float, pidx::numParams> knobs {};
    for (int j = 0; j < pidx::numParams; ++j)
    {
        const auto* parameter = p.parameters[(size_t) j];
        knobs[(size_t) j] = parameter->convertFrom0to1 (parameter->getValue());
    }

    // KeepInputs only borrows: it points at the local `knobs` and at data the processor owns, so
    // it must not be kept beyond this call. keepBlend()'s result is held in a separate array.
    KeepInputs in;
    in.knobs = &knobs;
    in.shores = &p.shores;
    in.crossModes = &p.vaiven.crossModes;
    in.pad = rawValue (p, pidx::vaivenPad) >= 0.5f;
    // The puck's heard place is taken and not the PAD X and PAD Y parameters, since the sound may
    // still be on its way to where they point. What is kept is then the blend at the moment of the
    // click. The ferry's crossing below is read for the same reason.
    in.padX = p.vaiven.heardPadX.load (std::memory_order_relaxed);
    in.padY = p.vaiven.heardPadY.load (std::memory_order_relaxed);
    const float routeChoice = rawValue (p, pidx::vaivenRoute);
    // The choice is limited before the cast, so the route stays within 0 .. 6: a 9 becomes 6. A
    // value that is not finite falls back to 0.
    in.route = std::isfinite (routeChoice) ? (int) std::clamp (routeChoice, 0.0f, 6.0f) : 0;
    in.crossing = p.vaiven.heardPosition.load (std::memory_order_relaxed);

    // The knobs become the blend and the ferry (the puck on the pad) rests at A, in the same
    // step: left where it was, it would go on crossing from the new knobs towards the shores
    // and the sound kept would be gone again. The crossing is told to be at A at once rather
    // than glide there over CROSSING's time.
    auto kept = keepBlend (in);
    // Only the control of the mode in use is put to rest; the other mode's position stays as
    // keepBlend() returned it.
    if (in.pad)
        kept[(size_t) pidx::vaivenPadX] = kept[(size_t) pidx::vaivenPadY] = 0.0f;
    else
        kept[(size_t) pidx::vaivenPos] = 0.0f;
    p.applyValuesAsStep (kept, vyra::makeHistoryStepName (word + "  KEEP"));
    p.vaiven.arriveAtA();
    p.roll.forget(); // the RANDOM dock's ORIGINAL is no longer the sound before the last roll
    status (word + "  |  KEPT  |  THE KNOBS ARE THE BLEND NOW (UNDO TAKES IT BACK)");
}

} // namespace vyra::corvessa::editor
