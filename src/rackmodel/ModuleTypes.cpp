/*
 * Fills the table one type at a time through a single working spec. beginType clears it, the port
 * and knob calls append to it in the order they are made, and endType copies it onto the list.
 * That order is itself data: a type's place in the list must equal its ModuleType number, and a
 * port or knob is known by its slot, so moving or inserting a call changes what existing numbers
 * refer to. newModule later copies the default values slot by slot, and the knob-travel functions
 * read the ranges and centres set here.
 */
#include "rackmodel/ModuleCatalogue.h"

// The contents of the module catalogue: the 33 types in their fixed order, each with its family,
// width, ports and knobs. Every text is what the user sees on a wind's floor.

namespace vyra::tessarin
{

namespace
{

/** Fills one working spec per type and appends a copy; every type starts from spare slots. */
struct CatalogueBuilder
{
    // The finished types; the index of an entry is its type number.
    std::vector<ModuleSpec> specs;
    // The type being filled, reused from one beginType to the next.
    ModuleSpec spec;

    void beginType (const char* name, int32_t family, int32_t width, const char* help)
    {
        // The reset also returns the three counts to 0. Without it the next type's ports and knobs
        // would land after those of the type before.
        spec = ModuleSpec {};
        spec.name = name;
        spec.family = family;
        spec.width = width;
        spec.help = help;
    }

    // The slot written is the old count, which then goes up by one. The array has four slots and
    // nothing here checks the count, so a type may call this at most four times; the same holds
    // for output.
    void input (const char* name, int32_t kind) { spec.inputs[(size_t) spec.inputCount++] = { name, kind }; }
    void output (const char* name, int32_t kind) { spec.outputs[(size_t) spec.outputCount++] = { name, kind }; }

    // Pass 0 as the centre for straight travel: it is then either outside the open range, as in
    // 0..1, or exactly halfway, as in -1..1, and both give an exponent of 1. The returned
    // reference points into the working spec, so set extra fields such as help through it before
    // endType takes its copy.
    ParamSpec& knob (const char* name, float minimum, float maximum, float defaultValue, float centre, const char* unit = "")
    {
        auto& p = nextParam();
        p.name = name;
        p.minimum = minimum;
        p.maximum = maximum;
        p.defaultValue = defaultValue;
        p.centre = centre;
        p.kind = ModuleParamKind::continuous;
        p.unit = unit;
        return p;
    }

    ParamSpec& wholeNumber (const char* name, float minimum, float maximum, float defaultValue)
    {
        // Goes through knob, which takes the slot, so no second nextParam call is needed. The
        // centre is unused, since only continuous knobs are skewed.
        auto& p = knob (name, minimum, maximum, defaultValue, 0.0f);
        p.kind = ModuleParamKind::wholeNumber;
        return p;
    }

    ParamSpec& toggle (const char* name, float defaultValue)
    {
        // The 0..1 range with rounding on the way back makes the switch turn on at half travel:
        // position 0.5 rounds to 1.
        auto& p = knob (name, 0.0f, 1.0f, defaultValue, 0.0f);
        p.kind = ModuleParamKind::toggle;
        return p;
    }

    ParamSpec& choice (const char* name, const char* choices, float defaultIndex)
    {
        auto& p = nextParam();
        // The range comes from counting the names, so adding a name to the list widens it without
        // another edit.
        makeChoiceParamSpec (p, name, choices, defaultIndex);
        return p;
    }

    // Pushes a copy, which leaves the working spec free for reuse. A type whose endType is missing
    // would be lost, and every later type would move down one number.
    void endType() { specs.push_back (spec); }

private:
    // Hands out the next slot and counts it in one step; a type has room for twelve knobs.
    ParamSpec& nextParam() { return spec.params[(size_t) spec.paramCount++]; }
};

} // namespace

std::vector<ModuleSpec> buildModuleCatalogue()
{
    CatalogueBuilder b;
    // Reserves room for the whole list, so appending never has to move the finished specs.
    b.specs.reserve (ModuleType::count);

    // 0 OSC
    b.beginType ("OSC", ModuleFamily::sources, 2,
                 "The oscillator the front panel plays. MODE: ANALOG (saw, pulse, triangle, sine, morph), TABLE (eight home-made tables, SHAPE scans them), SAMPLE (a sound you load, or the built-in snow), FM (two operators)");
    b.input ("PITCH", PortKind::pitch);
    b.input ("MOD", PortKind::audio);
    b.input ("SYNC", PortKind::gate);
    b.input ("SHAPE", PortKind::control);
    b.output ("OUT", PortKind::audio);
    // The order of these names matches the rows of oscWaveNames, oscShapeKnobName and
    // oscModKnobName: 0 ANALOG, 1 TABLE, 2 SAMPLE, 3 FM.
    b.choice ("MODE", "ANALOG|TABLE|SAMPLE|FM", 0.0f);
    // A whole number rather than a choice because its names change with MODE; oscWaveNames
    // supplies the eight that go with 0..7.
    b.wholeNumber ("WAVE", 0.0f, 7.0f, 0.0f)
        .help = "What it plays: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio";
    // With centre 0 halfway along -36..36 the travel is straight: 12 semitones up sits at 48/72,
    // about 0.67.
    b.knob ("PITCH", -36.0f, 36.0f, 0.0f, 0.0f, "st");
    b.knob ("FINE", -100.0f, 100.0f, 0.0f, 0.0f, "ct");
    // Must stay in slot 4, and MOD below in slot 6, because oscShapeKnobName and oscModKnobName
    // relabel them by MODE.
    b.knob ("SHAPE", 0.0f, 1.0f, 0.5f, 0.0f)
        .help = "ANALOG: the pulse width or the morph; TABLE: the scan; SAMPLE: where it starts; FM: the modulator's feedback";
    b.knob ("DETUNE", 0.0f, 1.0f, 0.0f, 0.0f)
        .help = "A second copy, detuned: wider and slower beating as it turns";
    b.knob ("MOD", 0.0f, 1.0f, 0.0f, 0.0f)
        .help = "ANALOG: hard SYNC; TABLE: WARP; SAMPLE: the loop's length; FM: the depth";
    b.knob ("LEVEL", 0.0f, 1.0f, 0.8f, 0.0f);
    b.endType();

    // 1 NOISE
    b.beginType ("NOISE", ModuleFamily::sources, 1,
                 "Noise: white to dark");
    b.output ("OUT", PortKind::audio);
    b.knob ("COLOUR", 0.0f, 1.0f, 0.3f, 0.0f);
    // A new NOISE starts with LEVEL at the bottom of its range, unlike OSC and SINE, which start
    // at 0.8.
    b.knob ("LEVEL", 0.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 2 SINE
    b.beginType ("SINE", ModuleFamily::sources, 1,
                 "A plain sine with a phase input: patch one into another for FM, or slow it down for a modulation");
    b.input ("PITCH", PortKind::pitch);
    b.input ("PM", PortKind::audio);
    b.output ("OUT", PortKind::audio);
    b.knob ("PITCH", -48.0f, 48.0f, 0.0f, 0.0f, "st");
    b.knob ("FINE", -100.0f, 100.0f, 0.0f, 0.0f, "ct");
    b.toggle ("KEY", 1.0f)
        .help = "On: follows the key; off: PITCH from middle C, whatever is played";
    b.knob ("PM", 0.0f, 1.0f, 0.5f, 0.0f);
    b.knob ("LEVEL", 0.0f, 1.0f, 0.8f, 0.0f);
    b.endType();

    // 3 KEYBOARD
    b.beginType ("KEYBOARD", ModuleFamily::inOut, 1,
                 "The note: its pitch (with glide, bend and the layer's octave), velocity, gate and pressure");
    // Has outputs but no knobs, so newModule copies no defaults for it and any knob look-up
    // returns a spare slot.
    b.output ("PITCH", PortKind::pitch);
    b.output ("VEL", PortKind::control);
    b.output ("GATE", PortKind::gate);
    b.output ("PRESS", PortKind::control);
    b.endType();

    // 4 CONTROLS
    b.beginType ("CONTROLS", ModuleFamily::inOut, 1,
                 "The hands: mod wheel, expression pedal and the two MACRO knobs");
    b.output ("WHEEL", PortKind::control);
    b.output ("EXPR", PortKind::control);
    b.output ("MACRO 1", PortKind::control);
    b.output ("MACRO 2", PortKind::control);
    b.endType();

    // 5 CONSTANT
    b.beginType ("CONSTANT", ModuleFamily::inOut, 1,
                 "A fixed value");
    b.output ("OUT", PortKind::control);
    b.knob ("VALUE", -1.0f, 1.0f, 0.5f, 0.0f);
    b.endType();

    // 6 ENV
    b.beginType ("ENV", ModuleFamily::modulation, 1,
                 "ADSR envelope. With nothing in GATE it follows the key");
    b.input ("GATE", PortKind::gate);
    b.output ("ENV", PortKind::control);
    // The centre gives short times most of the room. 300 ms sits at half travel instead of 1.5
    // percent of the way, and the default of 2 ms lands near 0.21.
    b.knob ("ATTACK", 0.5f, 20000.0f, 2.0f, 300.0f, "ms");
    b.knob ("DECAY", 1.0f, 20000.0f, 400.0f, 600.0f, "ms");
    b.knob ("SUSTAIN", 0.0f, 1.0f, 0.7f, 0.0f);
    b.knob ("RELEASE", 1.0f, 20000.0f, 300.0f, 700.0f, "ms");
    b.knob ("VEL", 0.0f, 1.0f, 0.3f, 0.0f)
        .help = "How much the velocity sets its height";
    b.endType();

    // 7 AD
    b.beginType ("AD", ModuleFamily::modulation, 1,
                 "Attack, decay. LOOP makes it cycle; a TRIG starts it again (else the key)");
    b.input ("TRIG", PortKind::gate);
    b.output ("ENV", PortKind::control);
    b.output ("END", PortKind::gate);
    b.knob ("ATTACK", 0.5f, 20000.0f, 5.0f, 300.0f, "ms");
    b.knob ("DECAY", 1.0f, 20000.0f, 300.0f, 600.0f, "ms");
    b.toggle ("LOOP", 0.0f);
    b.knob ("VEL", 0.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 8 LFO
    b.beginType ("LFO", ModuleFamily::modulation, 1,
                 "A slow wave: free (Hz) or in time with the song. AMOUNT sets how far it reaches");
    b.input ("RATE", PortKind::pitch);
    b.input ("RESET", PortKind::gate);
    b.output ("OUT", PortKind::control);
    b.output ("UNI", PortKind::control);
    // Seven names give the range 0..6. The stored value is an index, so a new name belongs at the
    // end if old values are to keep their meaning.
    b.choice ("WAVE", "SINE|TRIANGLE|SAW|RAMP|SQUARE|S&H|DRIFT", 0.0f);
    // The default equals the centre, so a new LFO shows this knob at the middle of its travel.
    b.knob ("RATE", 0.02f, 50.0f, 2.0f, 2.0f, "Hz");
    // FREE holds index 0 and the note lengths follow, which puts 1/16 at index 7 here but at 4 in
    // the RATE lists of CLOCK and STEPS. An index from one list cannot be used in the other.
    b.choice ("SYNC", "FREE|4 BAR|2 BAR|1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T", 0.0f);
    b.knob ("AMOUNT", 0.0f, 1.0f, 0.0f, 0.0f);
    b.toggle ("KEY RESET", 0.0f)
        .help = "On: every note starts it at its PHASE; off: one wave for every voice";
    b.knob ("PHASE", 0.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 9 RANDOM
    b.beginType ("RANDOM", ModuleFamily::modulation, 1,
                 "Chance: one value per NOTE, a smooth DRIFT, or a STEP at RATE");
    b.output ("OUT", PortKind::control);
    b.choice ("MODE", "NOTE|DRIFT|STEP", 0.0f);
    b.knob ("RATE", 0.05f, 40.0f, 1.0f, 2.0f, "Hz");
    b.knob ("AMOUNT", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 10 S&H
    b.beginType ("S&H", ModuleFamily::modulation, 1,
                 "Sample and hold: takes IN each time TRIG rises");
    b.input ("IN", PortKind::control);
    b.input ("TRIG", PortKind::gate);
    b.output ("OUT", PortKind::control);
    b.endType();

    // 11 SLEW
    b.beginType ("SLEW", ModuleFamily::modulation, 1,
                 "Slows a signal down: RISE going up, FALL going down");
    b.input ("IN", PortKind::control);
    b.output ("OUT", PortKind::control);
    // The range may start at 0 because the skew works on the distance from the minimum. The centre
    // is 300/5000 = 0.06 of the range, and the default of 50 ms sits near 0.32 of the travel.
    b.knob ("RISE", 0.0f, 5000.0f, 50.0f, 300.0f, "ms");
    b.knob ("FALL", 0.0f, 5000.0f, 50.0f, 300.0f, "ms");
    b.endType();

    // 12 CLOCK
    b.beginType ("CLOCK", ModuleFamily::logic, 1,
                 "Gates in time with the song");
    b.output ("GATE", PortKind::gate);
    // Default index 4 is 1/16, counting from 1 BAR as 0.
    b.choice ("RATE", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T", 4.0f);
    // The centre of 0 lies below the minimum, so travel is straight and the default 0.5 sits in
    // the middle.
    b.knob ("WIDTH", 0.05f, 0.95f, 0.5f, 0.0f);
    b.knob ("SWING", 0.0f, 0.75f, 0.0f, 0.0f);
    b.endType();

    // 13 STEPS
    b.beginType ("STEPS", ModuleFamily::modulation, 2,
                 "Eight steps. With a CLOCK in it steps on each gate, else in time with the song at RATE");
    b.input ("CLOCK", PortKind::gate);
    b.input ("RESET", PortKind::gate);
    b.output ("OUT", PortKind::control);
    b.output ("GATE", PortKind::gate);
    // The eight step knobs come first, so step n is knob n - 1. LENGTH, RATE and SLIDE follow in
    // slots 8 to 10, leaving one slot of the twelve spare.
    b.knob ("1", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("2", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("3", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("4", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("5", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("6", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("7", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("8", -1.0f, 1.0f, 0.0f, 0.0f);
    // Starts at 1, so the shortest pattern still has one step. Half travel gives 1 + 7 x 0.5 =
    // 4.5, which rounds to 5.
    b.wholeNumber ("LENGTH", 1.0f, 8.0f, 8.0f);
    b.choice ("RATE", "1 BAR|1/2|1/4|1/8|1/16|1/32|1/4T|1/8T|1/16T|1/32T", 4.0f);
    b.knob ("SLIDE", 0.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 14 FILTER
    b.beginType ("FILTER", ModuleFamily::filters, 2,
                 "The filter the front panel plays: 12 and 24 dB, a driven LADDER, band pass, high pass, notch");
    b.input ("IN", PortKind::audio);
    // A port and a knob may share a name, here CUTOFF and ENV, because they live in separate
    // arrays and are found by slot.
    b.input ("CUTOFF", PortKind::pitch);
    b.input ("ENV", PortKind::control);
    b.output ("OUT", PortKind::audio);
    // Default index 1 is LP 24.
    b.choice ("TYPE", "LP 12|LP 24|LADDER|BP|HP|NOTCH", 1.0f);
    // The centre of 900 Hz spreads the low end out; the default of 2400 Hz sits at about 0.62 of
    // the travel.
    b.knob ("CUTOFF", 20.0f, 20000.0f, 2400.0f, 900.0f, "Hz");
    b.knob ("RES", 0.0f, 1.0f, 0.2f, 0.0f);
    b.knob ("DRIVE", 0.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("ENV", -1.0f, 1.0f, 0.3f, 0.0f)
        .help = "How far the ENV input opens it: up to eight octaves either way";
    b.knob ("KEY", 0.0f, 1.0f, 0.5f, 0.0f)
        .help = "How far it follows the key";
    b.knob ("VEL", 0.0f, 1.0f, 0.2f, 0.0f)
        .help = "How much the velocity opens the ENV";
    b.endType();

    // 15 COMB
    b.beginType ("COMB", ModuleFamily::filters, 1,
                 "A comb tuned to the note: metal, strings, rooms");
    b.input ("IN", PortKind::audio);
    b.input ("PITCH", PortKind::pitch);
    b.output ("OUT", PortKind::audio);
    b.knob ("TUNE", -24.0f, 24.0f, 0.0f, 0.0f, "st");
    // Both ends stop short of 1 in size, since a feedback loop at full gain would never die away.
    // Zero lies at the middle of the travel.
    b.knob ("FEEDBACK", -0.98f, 0.98f, 0.7f, 0.0f);
    b.knob ("DAMP", 0.0f, 1.0f, 0.3f, 0.0f);
    b.knob ("MIX", 0.0f, 1.0f, 0.5f, 0.0f);
    b.endType();

    // 16 VOWEL
    b.beginType ("VOWEL", ModuleFamily::filters, 1,
                 "Three formants: A E I O U");
    b.input ("IN", PortKind::audio);
    b.input ("VOWEL", PortKind::control);
    b.output ("OUT", PortKind::audio);
    b.knob ("VOWEL", 0.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("RES", 0.0f, 1.0f, 0.6f, 0.0f);
    b.knob ("MIX", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 17 VCA
    b.beginType ("VCA", ModuleFamily::shapers, 1,
                 "The amplifier: IN times CTRL (nothing in CTRL: open); AM moves it either way");
    b.input ("IN", PortKind::audio);
    b.input ("CTRL", PortKind::control);
    b.input ("AM", PortKind::control);
    b.output ("OUT", PortKind::audio);
    // Straight travel over 0..2 puts the default of 1 at the middle, with as much room to boost as
    // to cut.
    b.knob ("GAIN", 0.0f, 2.0f, 1.0f, 0.0f);
    b.choice ("CURVE", "LINEAR|EXP", 0.0f);
    b.endType();

    // 18 MIX
    b.beginType ("MIX", ModuleFamily::shapers, 1,
                 "Four in, one out");
    b.input ("1", PortKind::audio);
    b.input ("2", PortKind::audio);
    b.input ("3", PortKind::audio);
    b.input ("4", PortKind::audio);
    b.output ("OUT", PortKind::audio);
    // Knobs and inputs pair up slot for slot, so knob 0 belongs to input 0; keep both lists in the
    // same order.
    b.knob ("1", 0.0f, 1.0f, 1.0f, 0.0f);
    b.knob ("2", 0.0f, 1.0f, 1.0f, 0.0f);
    b.knob ("3", 0.0f, 1.0f, 1.0f, 0.0f);
    b.knob ("4", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 19 XFADE
    b.beginType ("XFADE", ModuleFamily::shapers, 1,
                 "From A to B");
    b.input ("A", PortKind::audio);
    b.input ("B", PortKind::audio);
    b.input ("CV", PortKind::control);
    b.output ("OUT", PortKind::audio);
    b.knob ("POSITION", 0.0f, 1.0f, 0.5f, 0.0f);
    b.endType();

    // 20 RING
    b.beginType ("RING", ModuleFamily::shapers, 1,
                 "A times B: bells, metal");
    b.input ("A", PortKind::audio);
    b.input ("B", PortKind::audio);
    b.output ("OUT", PortKind::audio);
    b.knob ("MIX", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 21 FOLD
    b.beginType ("FOLD", ModuleFamily::shapers, 1,
                 "A wavefolder: the wave folds back on itself as it grows");
    b.input ("IN", PortKind::audio);
    b.input ("FOLD", PortKind::control);
    b.output ("OUT", PortKind::audio);
    // Centre 3 lies 2/9 of the way up the range, so the default of 2 sits at about 0.36 of the
    // travel.
    b.knob ("FOLD", 1.0f, 10.0f, 2.0f, 3.0f, "x");
    b.knob ("SYMMETRY", -1.0f, 1.0f, 0.0f, 0.0f);
    b.knob ("MIX", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 22 DRIVE
    b.beginType ("DRIVE", ModuleFamily::shapers, 1,
                 "Saturation: SOFT, HARD, TUBE, FUZZ, then a tone");
    b.input ("IN", PortKind::audio);
    b.output ("OUT", PortKind::audio);
    b.knob ("DRIVE", 0.0f, 1.0f, 0.4f, 0.0f);
    // TYPE is in slot 1 here but in slot 0 on FILTER, so a knob number means nothing without its
    // module type.
    b.choice ("TYPE", "SOFT|HARD|TUBE|FUZZ", 0.0f);
    // With the centre at 3000 Hz the default of 9000 Hz lands at about three quarters of the
    // travel.
    b.knob ("TONE", 200.0f, 20000.0f, 9000.0f, 3000.0f, "Hz");
    b.knob ("LEVEL", 0.0f, 1.5f, 1.0f, 0.0f);
    b.endType();

    // 23 BITS
    b.beginType ("BITS", ModuleFamily::shapers, 1,
                 "Fewer bits, a lower rate: old machines");
    b.input ("IN", PortKind::audio);
    b.output ("OUT", PortKind::audio);
    // A continuous knob despite its name: a position that works out at 8.5 is returned as 8.5, not
    // rounded.
    b.knob ("BITS", 1.0f, 16.0f, 8.0f, 0.0f);
    b.knob ("RATE", 1.0f, 64.0f, 1.0f, 8.0f, "x");
    b.knob ("MIX", 0.0f, 1.0f, 1.0f, 0.0f);
    b.endType();

    // 24 SCALE
    b.beginType ("SCALE", ModuleFamily::logic, 1,
                 "Scale and offset: makes a signal bigger, smaller, upside down");
    b.input ("IN", PortKind::control);
    b.output ("OUT", PortKind::control);
    // The defaults, 1 here and 0 for OFFSET, are the neutral pair for scaling and offsetting. On
    // straight travel over -2..2 the 1 sits at 0.75.
    b.knob ("SCALE", -2.0f, 2.0f, 1.0f, 0.0f);
    b.knob ("OFFSET", -1.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 25 MATH
    b.beginType ("MATH", ModuleFamily::logic, 1,
                 "A and B: add, take away, multiply, the smaller, the larger, how far apart");
    b.input ("A", PortKind::control);
    b.input ("B", PortKind::control);
    b.output ("OUT", PortKind::control);
    b.choice ("MODE", "A+B|A-B|AxB|MIN|MAX|DIFF", 0.0f);
    b.endType();

    // 26 QUANTIZE
    b.beginType ("QUANTIZE", ModuleFamily::logic, 1,
                 "Pulls a pitch to a scale");
    b.input ("IN", PortKind::pitch);
    b.output ("OUT", PortKind::pitch);
    // Default index 2 is MINOR.
    b.choice ("SCALE", "CHROMATIC|MAJOR|MINOR|DORIAN|PHRYGIAN|PENTATONIC|FIFTHS|OCTAVES", 2.0f);
    b.endType();

    // 27 COMPARE
    b.beginType ("COMPARE", ModuleFamily::logic, 1,
                 "High while A is above B (nothing in B: THRESHOLD)");
    b.input ("A", PortKind::control);
    b.input ("B", PortKind::control);
    b.output ("GATE", PortKind::gate);
    b.output ("NOT", PortKind::gate);
    b.knob ("THRESHOLD", -1.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // 28 LOGIC
    b.beginType ("LOGIC", ModuleFamily::logic, 1,
                 "Gates: AND, OR, XOR, NAND, NOT A");
    b.input ("A", PortKind::gate);
    b.input ("B", PortKind::gate);
    b.output ("OUT", PortKind::gate);
    b.choice ("MODE", "AND|OR|XOR|NAND|NOT A", 0.0f);
    b.endType();

    // 29 DIVIDE
    b.beginType ("DIVIDE", ModuleFamily::logic, 1,
                 "One gate out for every N in");
    b.input ("IN", PortKind::gate);
    b.input ("RESET", PortKind::gate);
    b.output ("OUT", PortKind::gate);
    // The minimum of 1 keeps zero out of the division count, and values read back from the knob's
    // travel are whole.
    b.wholeNumber ("DIVIDE", 1.0f, 16.0f, 2.0f);
    b.endType();

    // 30 FOLLOW
    b.beginType ("FOLLOW", ModuleFamily::modulation, 1,
                 "Follows a sound's level");
    b.input ("IN", PortKind::audio);
    b.output ("OUT", PortKind::control);
    // The minimum stays above 0, and the centre of 30 ms gives the short times most of the travel.
    b.knob ("ATTACK", 0.1f, 500.0f, 5.0f, 30.0f, "ms");
    b.knob ("RELEASE", 1.0f, 3000.0f, 120.0f, 200.0f, "ms");
    b.knob ("GAIN", 0.0f, 4.0f, 1.0f, 0.0f);
    b.endType();

    // 31 DELAY
    b.beginType ("DELAY", ModuleFamily::filters, 1,
                 "A short delay inside the voice: chorus, flange, a small room");
    b.input ("IN", PortKind::audio);
    b.input ("TIME", PortKind::control);
    b.output ("OUT", PortKind::audio);
    // The default of 8 ms lies just under the centre of 10 ms, so the knob starts at about 0.46 of
    // its travel.
    b.knob ("TIME", 0.1f, 80.0f, 8.0f, 10.0f, "ms");
    b.knob ("FEEDBACK", -0.95f, 0.95f, 0.3f, 0.0f);
    b.knob ("TONE", 200.0f, 20000.0f, 8000.0f, 3000.0f, "Hz");
    b.knob ("MIX", 0.0f, 1.0f, 0.5f, 0.0f);
    b.endType();

    // 32 OUT
    b.beginType ("OUT", ModuleFamily::inOut, 1,
                 "Where the voice leaves the patch. Nothing in R: L is both");
    // OUT must remain the last type, since clampModuleType sends every number above the range to
    // the last entry. It has inputs only, so its output count stays 0.
    b.input ("L", PortKind::audio);
    b.input ("R", PortKind::audio);
    b.input ("PAN", PortKind::control);
    b.knob ("LEVEL", 0.0f, 1.5f, 1.0f, 0.0f);
    b.knob ("PAN", -1.0f, 1.0f, 0.0f, 0.0f);
    b.endType();

    // Catches a type added or dropped without a matching change to ModuleType::count, which the
    // clamped look-up relies on to stay inside the list. It checks the number of entries, not
    // their order, and only in debug builds.
    jassert (b.specs.size() == (size_t) ModuleType::count);
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // list would be copied.
    return std::move (b.specs);
}

} // namespace vyra::tessarin
