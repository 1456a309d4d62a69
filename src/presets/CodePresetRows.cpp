// The 111 sounds written for THE TALVEN, in program order (entries 1..111 of the factory
// bank), each a row of settings over the defaults and its category's rules. The language is
// described in PresetRows.h; OUT is left to the loudness trims.
#include "presets/PresetRows.h"

namespace vyra
{

// The position in the array is the sound's identity: index 0 is program 1 and index 110 is program
// 111, so inserting, removing or moving a row renumbers those after it. A category can come back
// in a later run, as BASS does in 1..9 and again in 57..64, so it has to be read from the row and
// not worked out from the number. The array has static storage, so references to it and to its
// rows stay valid for the whole run.
const std::array<CodePresetRow, numCodePresets>& codePresetRows()
{
    // Each row is a name, a category and one settings text. The compiler joins adjacent literals
    // with nothing between them, so every piece but the last must end in a semicolon: without it
    // "filterDrive=0.45" and "envAmount=0.45" would run together. Inside a setting, commas
    // separate parts, as in "env1=1, 320, 0.15, 200", and spaces separate the steps of a lane. The
    // outer braces are for std::array, the inner ones for the array it wraps. A surplus row fails
    // to compile, but a missing one leaves a blank entry at the end, so numCodePresets must match.
    static constexpr std::array<CodePresetRow, numCodePresets> rows { {
        // 1..9 BASS
        { "Cave Bass", "BASS",
          "osc2Pitch=-12; osc2Wave=2; osc2Pw=0.4; osc2Level=1; cutoff=220; resonance=0.35; filterDrive=0.45;"
          "envAmount=0.45; keyTrack=0.3; env1=1, 320, 0.15, 200; env2=2, 600, 0.85, 180; glide=30; slop=0.2;"
          "osc1Level=1" },
        { "Undertow", "BASS",
          "voiceMode=UNISON; unison=3; detune=0.35; osc2Pitch=-12; cutoff=320; resonance=0.4; filterDrive=0.8;"
          "envAmount=0.5; env1=2, 500, 0.3, 300; env2=3, 800, 0.9, 250; heatOn=1; heat=0.6; heatTone=3000; glide=60;"
          "osc1Level=1; osc2Level=1" },
        { "Basalt", "BASS",
          "osc1Wave=2; osc1Pw=0.3; osc2Pitch=-12; osc2Fine=0.1; cutoff=800; resonance=0.3; filterDrive=0.9;"
          "envAmount=0.55; env1=1, 220, 0.2, 150; env2=1, 400, 0.8, 150; fbOn=1; fbAmount=0.5; fbDamp=0.5;"
          "osc1Level=1; osc2Level=1" },
        { "Sustained Hoover", "BASS",
          "voiceMode=LEGATO; unison=4; detune=0.6; glide=120; osc1Wave=3; osc2Wave=3; osc2Pitch=12; osc2Level=0.61;"
          "cutoff=1100; resonance=0.15; filterDrive=0.4; envAmount=0.2; env2=5, 900, 1, 400; spaceOn=1;"
          "spaceType=ROOM; spaceSize=0.4; spaceDecay=1.2; spaceLevel=0.15; osc1Level=0.97" },
        { "Sub Pressure", "BASS",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=-12; osc1Level=0.5; osc2Level=0.9; cutoff=300; resonance=0.1;"
          "filterDrive=0.5; envAmount=0.2; env1=1, 300, 0.4, 200; env2=2, 700, 0.95, 200; slop=0.1" },
        { "Black Rubber", "BASS",
          "osc1Wave=2; osc2Wave=2; osc2Pw=0.25; osc2Pitch=-12; cutoff=240; resonance=0.6; filterDrive=0.4;"
          "envAmount=0.6; keyTrack=0.4; env1=1, 180, 0, 120; env2=1, 500, 0.7, 150; glide=40" },
        { "Tar Pit", "BASS",
          "osc2Wave=3; osc2Pitch=-12; osc2Fine=0.15; cutoff=260; resonance=0.45; filterDrive=0.9; envAmount=0.35;"
          "env1=8, 700, 0.4, 400; env2=4, 900, 0.9, 300; glide=250; heatOn=1; heat=0.45; escoria=0.1" },
        { "Concrete Floor", "BASS",
          "osc1Wave=2; osc2Wave=2; osc2Pitch=-12; cutoff=500; resonance=0.15; envAmount=0.4;"
          "env1=1, 150, 0.1, 100; env2=1, 350, 0.6, 120; slop=0.15" },
        { "Pressure Line", "BASS",
          "osc2Pitch=-12; osc2Fine=0.2; cutoff=380; resonance=0.5; filterDrive=0.6; envAmount=0.5;"
          "env1=1, 260, 0.25, 180; env2=2, 500, 0.85, 200; lfo1=TRIANGLE, 1/4, CUTOFF, 0.2" },

        // 10..21 SEQUENCE
        { "Hierro Line", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane2Dest=CUTOFF; lane2Amount=0.35; lane2Length=7;"
          "lane3Dest=RESONANCE; lane3Amount=0.3; lane3Length=5; semis1=0 0 12 0 7 0 3 0 0 15 0 10 0 7 12 3;"
          "steps2=0 0.3 0.6 0.2 0.9 0.4 0.1; steps3=0 0.5 0.2 0.8 0.3; acts1=....s...2...r..s;"
          "osc2Pitch=-12; osc2Wave=2; cutoff=300; resonance=0.55; filterDrive=0.55; envAmount=0.55;"
          "env1=1, 180, 0, 120; env2=1, 230, 0, 120" },
        { "Turbine Room", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Length=8; semis1=0 12 0 0 12 0 7 0;"
          "lane2Dest=CUTOFF; lane2Amount=0.5; lane2Rate=1/32; lane2Length=6; steps2=0.1 0.9 0.4 0.7 0.2 1;"
          "osc1Wave=2; osc2Pitch=-12; cutoff=500; resonance=0.45; filterDrive=0.5; envAmount=0.4;"
          "env1=1, 120, 0.1, 80; env2=1, 200, 0.2, 100; fbOn=1; fbAmount=0.25" },
        { "Pulse Chamber", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; semis1=0 0 7 0 0 10 0 12 0 0 7 0 3 0 5 0;"
          "acts1=..r...r...r...2.; lane2Dest=PW 1; lane2Amount=0.4; lane2Length=12;"
          "steps2=0.1 0.3 0.5 0.7 0.9 0.7 0.5 0.3 0.1 0.2 0.4 0.6; osc1Wave=2; osc1Pw=0.3; osc2Wave=2; osc2Pitch=-12;"
          "osc2Level=0.57; cutoff=700; resonance=0.35; envAmount=0.45; env1=1, 160, 0.1, 100; env2=1, 260, 0.1, 120;"
          "spaceOn=1; spaceType=ROOM; spaceSize=0.5; spaceDecay=1; spaceLevel=0.2; osc1Level=0.91" },
        { "Rust Ratchet", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/8; lane1Length=8; semis1=0 0 12 0 0 7 0 3;"
          "acts1=.3..4..2.3..4..2; lane2Dest=CUTOFF; lane2Amount=0.4; lane2Length=5; steps2=0.2 0.8 0.4 1 0;"
          "osc2Wave=2; osc2Pitch=-12; cutoff=420; resonance=0.5; filterDrive=0.6; envAmount=0.5; env1=1, 90, 0, 70;"
          "env2=1, 140, 0, 80; heatOn=1; heat=0.4; escoria=0.15; osc1Level=0.22; osc2Level=0.22" },
        { "Grid Under Snow", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; scale=PENTATONIC; semis1=0 3 7 10 12 10 7 3 0 5 7 12 15 12 7 5;"
          "lane2Dest=AMP; lane2Amount=0.5; lane2Length=3; steps2=1 0.4 0.7; osc1Wave=1; osc2Wave=1; osc2Pitch=12;"
          "osc2Level=0.4; cutoff=1800; resonance=0.1; envAmount=0.3; env1=1, 300, 0.2, 200; env2=1, 300, 0.2, 200;"
          "echoOn=1; echoTime=1/8D; echoFeedback=0.35; echoLevel=0.25;"
          "spaceOn=1; spaceType=HALL; spaceSize=0.6; spaceDecay=3; spaceLevel=0.25" },
        { "Corridor 9", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Length=9; semis1=0 7 0 12 0 7 3 0 10;"
          "lane2Dest=CUTOFF; lane2Amount=0.3; lane2Length=9; lane2Direction=PENDULUM; steps2=0 0.2 0.4 0.6 0.8 1 0.8 0.6 0.4;"
          "osc2Fine=0.12; cutoff=600; resonance=0.4; envAmount=0.4; env1=1, 200, 0.1, 120; env2=1, 250, 0.1, 150;"
          "tapsOn=1; tap1Time=1/8; tap2Time=1/8D; tap3Time=1/4; tapsFeedback=0.3" },
        { "Signal Loss", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; semis1=0 12 0 0 7 19 0 12 0 0 24 0 7 0 12 0; acts1=.??.r?..?.r?.?.?;"
          "lane1Chance=0.6; lane2Dest=BITS; lane2Amount=0.6; lane2Length=11; steps2=0 0 0.8 0 0.3 0 0 1 0 0.5 0;"
          "osc1Wave=2; osc2Wave=2; osc2Pitch=-12; cutoff=1500; resonance=0.3; envAmount=0.3;"
          "env1=1, 120, 0.1, 80; env2=1, 180, 0, 100; heatOn=1; heat=0.2; bits=0.2" },
        { "Machine Choir", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/8; lane1Length=8; semis1=0 0 3 3 7 7 10 12;"
          "lane2Dest=SCAN 3; lane2Amount=0.7; lane2Rate=1/8; lane2Length=8; steps2=0 0.3 0.6 0.9 0.6 0.3 0.1 0.5;"
          "wavesOn=1; wave3Table=THROAT; wave3Level=1; wave4Table=HOLLOW; wave4Level=0.64; osc1Level=0.26;"
          "osc2Level=0.26; cutoff=2400; resonance=0.2; envAmount=0.2; env1=5, 300, 0.5, 250; env2=5, 350, 0.4, 250;"
          "spaceOn=1; spaceType=PLATE; spaceSize=0.6; spaceDecay=2.5; spaceLevel=0.25" },
        { "Low Orbit", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/8; lane1Direction=PENDULUM; lane1Length=6;"
          "semis1=0 5 7 12 15 19; lane2Dest=PAN; lane2Amount=0.6; lane2Length=4; lane2Rate=1/4; steps2=0 0.33 1 0.66;"
          "osc1Wave=1; osc2Pitch=-12; osc2Level=0.62; cutoff=900; resonance=0.3; envAmount=0.3; env1=2, 300, 0.2, 200;"
          "env2=2, 350, 0.3, 250; echoOn=1; echoType=DIGITAL; echoTime=1/4; echoFeedback=0.4; echoLevel=0.25;"
          "osc1Level=0.98" },
        { "Night Freight", "SEQUENCE",
          "voiceMode=UNISON; unison=3; detune=0.3; trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/8;"
          "lane1Length=8; semis1=0 0 0 12 0 0 10 0; acts1=2...2.3.2...2.3.; lane2Dest=CUTOFF; lane2Amount=0.5;"
          "lane2Length=4; steps2=0.2 0.6 0.3 1; osc2Pitch=-12; cutoff=500; resonance=0.4; filterDrive=0.8;"
          "envAmount=0.5; env1=1, 200, 0.1, 120; env2=1, 300, 0.4, 150; heatOn=1; heat=0.7; osc1Level=0.28;"
          "osc2Level=0.28" },
        { "Furnace Sequence", "SEQUENCE",
          "trig=EVERY LANE; lane1Dest=PITCH; lane1Amount=1; lane1Length=12; semis1=0 0 12 0 3 0 7 0 12 10 7 3;"
          "lane2Dest=FEEDBACK; lane2Amount=0.5; lane2Length=5; steps2=0 0.5 0.2 0.9 0.4; osc2Wave=2; osc2Pitch=-12;"
          "cutoff=650; resonance=0.4; filterDrive=0.5; envAmount=0.5; env1=1, 150, 0.05, 100; env2=1, 220, 0.1, 120;"
          "fbOn=1; fbAmount=0.4; fbDamp=0.3; heatOn=1; heat=0.35" },
        { "Dead Station", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/8; semis1=0 0 7 0 0 0 12 0 0 0 5 0 0 0 3 0;"
          "acts1=.r.rr.?rr..r?r.r; lane1Chance=0.5; noise=0.46; osc1Wave=1; osc2Wave=2; osc2Pitch=12; osc2Level=0.93;"
          "cutoff=1200; resonance=0.25; envAmount=0.3; env1=1, 200, 0.1, 150; env2=1, 260, 0, 200; echoOn=1;"
          "echoType=TAPE; echoTime=1/4T; echoFeedback=0.5; echoLevel=0.3; spaceOn=1; spaceType=SPRING; spaceSize=0.5;"
          "spaceDecay=2; spaceLevel=0.2; osc1Level=1" },

        // 22..28 EVOLVE
        { "La Colada", "EVOLVE",
          "lane1Dest=CUTOFF; lane1Amount=0.4; lane1Rate=1 BAR; lane1Length=8; steps1=0 0.2 0.5 0.8 1 0.7 0.4 0.1;"
          "osc2Fine=0.15; cutoff=400; resonance=0.35; filterDrive=0.4; envAmount=0.2; env1=500, 2000, 0.6, 1500;"
          "env2=600, 2000, 0.9, 1800; fbOn=1; fbAmount=0.3; fbDamp=0.6; lfo1=DRIFT, 4 BARS, DRIVE, 0.3; spaceOn=1;"
          "spaceType=HALL; spaceSize=0.6; spaceDecay=3; spaceLevel=0.25; osc1Level=0.66; osc2Level=0.66" },
        { "Veta Madre", "EVOLVE",
          "wavesOn=1; wave3Table=STEPS; wave4Table=HARMONIC; wave3Level=0.34; wave4Level=0.24; osc1Level=0.15;"
          "osc2Level=0.15; lane1Dest=SCAN 3; lane1Amount=0.6; lane1Rate=1/2; lane1Length=8; lane1Direction=PENDULUM;"
          "steps1=0 0.15 0.3 0.45 0.6 0.75 0.9 1; lane2Dest=SCAN 4; lane2Amount=0.5; lane2Rate=1 BAR; lane2Length=5;"
          "steps2=0.1 0.5 0.9 0.3 0.7; cutoff=2200; resonance=0.2; envAmount=0.15; env1=300, 1500, 0.6, 1200;"
          "env2=400, 1500, 0.85, 1500; spaceOn=1; spaceType=PLATE; spaceSize=0.7; spaceDecay=3; spaceLevel=0.3" },
        { "Slow Crucible", "EVOLVE",
          "env3On=1; env3=3000, 4000, 0.7, 2000; env3Dest=DRIVE; env3Amount=0.6; heatOn=1; heat=0.3; osc1Wave=3;"
          "osc2Pitch=-12; cutoff=700; resonance=0.3; envAmount=0.25; env1=1500, 3000, 0.5, 1500;"
          "env2=800, 2000, 0.9, 1800; lfo1=SINE, 8 BARS, CUTOFF, 0.3; spaceOn=1; spaceType=HALL; spaceSize=0.7;"
          "spaceDecay=3.5; spaceLevel=0.25; osc1Level=0.15; osc2Level=0.15" },
        { "Escoria", "EVOLVE",
          "heatOn=1; heat=0.55; escoria=0.4; bits=0.25; lane1Dest=ESCORIA; lane1Amount=0.4; lane1Rate=1/4;"
          "lane1Length=6; steps1=0 0.4 0.1 0.8 0.2 0.6; osc1Wave=2; osc2Pitch=7; cutoff=1100; resonance=0.3;"
          "envAmount=0.2; env1=200, 1500, 0.5, 1000; env2=300, 1500, 0.85, 1200; lfo1=RANDOM, 1/8, BITS, 0.2;"
          "osc1Level=0.44; osc2Level=0.44" },
        { "Tidal Iron", "EVOLVE",
          "lane3Dest=CUTOFF; lane3Amount=0.5; lane3Rate=1/4; lane3Length=24; acts3=ssssssssssssssssssssssss;"
          "steps3=0 0.3 0.6 0.9 0.6 0.3 0 0.2 0.5 0.8 1 0.7 0.4 0.1 0.3 0.6 0.9 0.7 0.5 0.3 0.1 0.4 0.7 0.2;"
          "lane1Dest=PAN; lane1Amount=0.5; lane1Rate=1/2; lane1Length=4; steps1=0 0.5 1 0.5; acts1=ssss............;"
          "osc2Wave=1; osc2Pitch=12; osc2Level=0.58; cutoff=500; resonance=0.45; filterDrive=0.4; envAmount=0.2;"
          "env1=400, 1500, 0.6, 1200; env2=500, 1500, 0.9, 1500; spaceOn=1; spaceType=HALL; spaceSize=0.6;"
          "spaceDecay=3; spaceLevel=0.25; osc1Level=0.93" },
        { "Monolith Shift", "EVOLVE",
          "lane1Dest=OSC 2 PITCH; lane1Amount=1; lane1Length=5; lane1Rate=1 BAR; semis1=0 0 7; osc2Pitch=-12;"
          "cutoff=450; resonance=0.45; filterDrive=0.6; envAmount=0.1; fbOn=1; fbAmount=0.3; fbDamp=0.85;"
          "env2=600, 2000, 1, 2500; unison=2; detune=0.3; spaceOn=1; spaceSize=0.8; spaceDecay=10;"
          "lfo1=DRIFT, 4 BARS, CUTOFF, 0.35; lfo2=DRIFT, 8 BARS, FEEDBACK, 0.4; lfo3=DRIFT, 2 BARS, SPLIT, 0.5" },
        { "Ore Drift", "EVOLVE",
          "lane1Dest=OSC 2 FINE; lane1Amount=0.3; lane1Rate=1/2; lane1Mutate=0.6;"
          "steps1=0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5; lane2Dest=CUTOFF; lane2Amount=0.3;"
          "lane2Rate=1 BAR; lane2Mutate=0.8; lane2Length=8; steps2=0.3 0.5 0.4 0.6 0.3 0.5 0.7 0.4; osc1Wave=3;"
          "osc2Wave=3; cutoff=900; resonance=0.3; envAmount=0.15; env1=600, 2000, 0.6, 1500;"
          "env2=700, 2000, 0.9, 1800; lfo1=DRIFT, 2 BARS, DETUNE, 0.3; spaceOn=1; spaceType=CLOUD; spaceSize=0.7;"
          "spaceDecay=3.5; spaceLevel=0.3; osc1Level=1; osc2Level=1" },

        // 29..34 DRONE
        { "Cave Hum", "DRONE",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=-12; osc2Fine=0.05; cutoff=350; resonance=0.2; envAmount=0;"
          "env1=1000, 3000, 1, 2000; env2=1500, 3000, 1, 2500; fbOn=1; fbTune=-12; fbAmount=0.25; fbDamp=0.7;"
          "spaceOn=1; spaceType=HALL; spaceSize=0.8; spaceDecay=3.5; spaceLevel=0.3; osc1Level=1; osc2Level=1" },
        { "Mercury Floor", "DRONE",
          "wavesOn=1; wave3Table=NARROW; wave4Table=RESO; wave3Level=0.93; wave4Level=0.77; ring=0.5; osc1Level=0.62;"
          "osc2Level=0.46; cutoff=1600; resonance=0.25; envAmount=0; env2=2000, 3000, 1, 2500;"
          "lfo1=SINE, 4 BARS, SCAN 3, 0.3; lfo2=TRIANGLE, 8 BARS, RING, 0.3; spaceOn=1; spaceType=PLATE;"
          "spaceSize=0.8; spaceDecay=4; spaceLevel=0.3" },
        { "Fjord Wall", "DRONE",
          "unison=4; detune=0.5; osc2Pitch=12; osc2Level=0.5; cutoff=800; resonance=0.15; envAmount=0.1;"
          "env1=1500, 3000, 0.8, 2000; env2=1800, 3000, 1, 2500; spread=0.8; width=1.4; spaceOn=1; spaceType=HALL;"
          "spaceSize=0.9; spaceDecay=4.5; spaceLevel=0.35; osc1Level=1" },
        { "Deep Sea Green", "DRONE",
          "osc1Wave=1; osc2Wave=3; osc2Pitch=-12; osc1Level=1; osc2Level=0.83; cutoff=180; resonance=0.3; envAmount=0;"
          "env2=2500, 3000, 1, 2500; lfo1=DRIFT, 8 BARS, CUTOFF, 0.3; spaceOn=1; spaceType=CLOUD; spaceSize=0.9;"
          "spaceDecay=4; spaceLevel=0.4" },
        { "Shaft", "DRONE",
          "fbOn=1; fbTune=12; fbAmount=0.6; fbDamp=0.5; osc2Wave=2; osc2Pitch=-12; cutoff=600; resonance=0.5;"
          "filterDrive=0.5; envAmount=0; env2=1200, 3000, 1, 2000; lfo1=TRIANGLE, 4 BARS, FB DAMP, 0.3; spaceOn=1;"
          "spaceType=ROOM; spaceSize=0.8; spaceDecay=2; spaceLevel=0.3; osc1Level=1; osc2Level=1" },
        { "Low Generator", "DRONE",
          "osc2Wave=2; osc1Pitch=-12; osc2Pitch=-12; osc2Fine=0.2; cutoff=400; resonance=0.3; filterDrive=0.7;"
          "envAmount=0; env2=800, 3000, 1, 2000; heatOn=1; heat=0.5; lane1Dest=AMP; lane1Amount=0.3; lane1Length=2;"
          "steps1=1 0.6" },

        // 35..42 PAD
        { "Ceniza Poly", "PAD",
          "osc2Fine=0.12; cutoff=1100; resonance=0.15; envAmount=0.15; env1=600, 2000, 0.6, 1500;"
          "env2=500, 2000, 0.85, 1600; detune=0.3; spaceOn=1; spaceType=HALL; spaceSize=0.7; spaceDecay=3;"
          "spaceLevel=0.3; osc1Level=0.64; osc2Level=0.64" },
        { "Frozen Ladder", "PAD",
          "osc1Wave=2; osc1Pw=0.35; osc2Pitch=12; osc2Level=0.28; cutoff=500; resonance=0.55; envAmount=0.35;"
          "env1=1500, 3000, 0.4, 2000; env2=600, 2000, 0.9, 1800; spaceOn=1; spaceType=PLATE; spaceSize=0.7;"
          "spaceDecay=3; spaceLevel=0.3; osc1Level=0.57" },
        { "Hollow Snow", "PAD",
          "wavesOn=1; wave3Table=HOLLOW; wave4Table=HARMONIC; wave3Level=0.34; wave4Level=0.23; osc1Level=0.11;"
          "osc2Level=0.11; cutoff=2500; resonance=0.1; envAmount=0.1; env2=900, 2000, 0.85, 2000;"
          "lfo1=SINE, 2 BARS, SCAN 3, 0.2; spaceOn=1; spaceType=SHIMMER; spaceSize=0.7; spaceDecay=3.5;"
          "spaceLevel=0.3" },
        { "Choir of Rust", "PAD",
          "wavesOn=1; wave3Table=THROAT; wave4Table=THROAT; wave4Pitch=0; wave4Fine=0.1; wave3Scan=0.4; wave4Scan=0.6;"
          "wave3Level=0.5; wave4Level=0.5; osc1Level=0; osc2Level=0; noise=0.04; cutoff=3000; resonance=0.1;"
          "envAmount=0; env2=800, 2000, 0.9, 2000; lfo1=TRIANGLE, 1 BAR, SCAN 3, 0.2;"
          "lfo2=TRIANGLE, 2 BARS, SCAN 4, 0.2; spaceOn=1; spaceType=HALL; spaceSize=0.8; spaceDecay=3.5;"
          "spaceLevel=0.35" },
        { "Grey Hall", "PAD",
          "osc1Wave=1; osc2Level=0.35; osc2Fine=0.1; cutoff=1400; resonance=0.1; envAmount=0.1;"
          "env2=700, 2000, 0.85, 1800; spaceOn=1; spaceType=HALL; spaceSize=0.9; spaceDecay=4; spaceLevel=0.4;"
          "osc1Level=0.57" },
        { "Split Horizon", "PAD",
          "split=1.5; spread=1; osc2Wave=2; osc2Pw=0.3; cutoff=900; resonance=0.3; envAmount=0.15;"
          "env1=800, 2000, 0.6, 1500; env2=700, 2000, 0.85, 1800; width=1.5; lfo1=SINE, 4 BARS, SPLIT, 0.4; spaceOn=1;"
          "spaceType=HALL; spaceSize=0.7; spaceDecay=3; spaceLevel=0.3; osc1Level=0.35; osc2Level=0.35" },
        { "Poly Cave", "PAD",
          "voiceMode=POLY 8; poles=2 POLE; osc2Wave=1; osc2Pitch=-12; cutoff=700; resonance=0.35; envAmount=0.3;"
          "env1=400, 1500, 0.4, 1200; env2=400, 1500, 0.8, 1500; spaceOn=1; spaceType=ROOM; spaceSize=0.8;"
          "spaceDecay=2; spaceLevel=0.3; osc1Level=0.61; osc2Level=0.61" },
        { "Moving Chords", "PAD",
          "lane1Dest=CUTOFF; lane1Amount=0.35; lane1Rate=1/4; lane1Length=8; steps1=0.2 0.5 0.8 0.4 1 0.6 0.3 0.7;"
          "lane2Dest=PAN; lane2Amount=0.4; lane2Rate=1/2; lane2Length=4; steps2=0 0.7 0.3 1; osc2Wave=2; osc2Pw=0.4;"
          "cutoff=800; resonance=0.25; envAmount=0.2; env1=300, 1500, 0.5, 1200; env2=350, 1500, 0.85, 1500;"
          "spaceOn=1; spaceType=PLATE; spaceSize=0.6; spaceDecay=2.5; spaceLevel=0.25; osc1Level=0.4; osc2Level=0.4" },

        // 43..46 LEAD
        { "Sync Wire", "LEAD",
          "sync=1; osc2Pitch=7; osc2Level=1; osc1Level=0.48; cutoff=3000; resonance=0.3; filterDrive=0.5;"
          "envAmount=0.3; env1=1, 400, 0.5, 300; env2=2, 500, 0.9, 300; glide=40; env3On=1; env3=1, 600, 0.2, 400;"
          "env3Dest=OSC 2 PITCH; env3Amount=0.5; lfo1=TRIANGLE, 1 BAR, OSC 2 FINE, 0.2" },
        { "Mono Steel", "LEAD",
          "osc1Wave=2; osc1Pw=0.2; osc2Wave=2; osc2Pw=0.8; osc2Fine=0.15; cutoff=2200; resonance=0.4;"
          "filterDrive=0.5; envAmount=0.3; env1=1, 300, 0.5, 250; env2=2, 400, 0.85, 250; glide=30;"
          "echoOn=1; echoType=DIGITAL; echoTime=1/8D; echoFeedback=0.3; echoLevel=0.2" },
        { "Needle", "LEAD",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=12; osc2Level=0.22; osc1Level=0.44; cutoff=4000; resonance=0.1;"
          "envAmount=0.1; env2=10, 400, 0.9, 300; glide=60; lfo1=SINE, 1/8, OSC 2 FINE, 0.1; spaceOn=1;"
          "spaceType=PLATE; spaceSize=0.5; spaceDecay=2; spaceLevel=0.2" },
        { "Wire in the Snow", "LEAD",
          "osc2Wave=2; osc2Pw=0.3; osc2Fine=0.1; cutoff=1800; resonance=0.3; envAmount=0.35; env1=5, 600, 0.4, 400;"
          "env2=5, 600, 0.85, 400; glide=80; echoOn=1; echoType=TAPE; echoTime=1/4; echoFeedback=0.4; echoLevel=0.3;"
          "spaceOn=1; spaceType=PLATE; spaceSize=0.6; spaceDecay=2.5; spaceLevel=0.2; osc1Level=0.6; osc2Level=0.6" },

        // 47..51 PERC
        { "Iron Kick", "PERC",
          "osc1Wave=1; osc2Wave=1; osc1Pitch=-24; osc2Pitch=-24; osc2Fine=0; cutoff=1200; resonance=0.1; filterDrive=1; envAmount=0.2;"
          "keyTrack=0; env1=0.5, 80, 0, 60; env2=0.5, 260, 0, 120; env3On=1; env3=0.5, 45, 0, 40; env3Dest=PITCH;"
          "env3Amount=1; slop=0; osc1Level=1; osc2Level=1" },
        { "Cave Snare", "PERC",
          "noise=1; osc1Wave=1; osc1Level=1; osc2Level=0; cutoff=3500; resonance=0.2; envAmount=0.3; keyTrack=0.2;"
          "env1=0.5, 120, 0, 80; env2=0.5, 180, 0, 120; env3On=1; env3=0.5, 30, 0, 30; env3Dest=PITCH; env3Amount=0.3;"
          "spaceOn=1; spaceType=ROOM; spaceSize=0.5; spaceDecay=1; spaceLevel=0.3" },
        { "Hat Machine", "PERC",
          "noise=0.6; osc1Level=0; osc2Level=0; poles=2 POLE; cutoff=9000; resonance=0.3; highPass=2000; envAmount=0;"
          "keyTrack=0; env2=0.5, 60, 0, 40; trig=LANE 1; lane1Dest=AMP; lane1Amount=0.6;"
          "steps1=1 0.4 0.7 0.4 1 0.4 0.7 0.5 1 0.4 0.7 0.4 1 0.5 0.8 0.6; acts1=....2.......2..3" },
        { "Mine Rim", "PERC",
          "osc1Wave=2; osc1Pitch=12; osc2Wave=1; osc2Pitch=19; osc2Level=0.12; noise=0.08; cutoff=2500; resonance=0.6;"
          "poles=2 POLE; envAmount=0.4; env1=0.5, 40, 0, 30; env2=0.5, 70, 0, 50; highPass=300; spaceOn=1;"
          "spaceType=ROOM; spaceSize=0.3; spaceDecay=0.8; spaceLevel=0.25; osc1Level=0.19" },
        { "Tom Shaft", "PERC",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=7; osc2Level=0.17; cutoff=900; resonance=0.2; envAmount=0.3;"
          "env1=0.5, 150, 0, 100; env2=0.5, 400, 0, 200; env3On=1; env3=0.5, 120, 0, 80; env3Dest=PITCH;"
          "env3Amount=0.25; spaceOn=1; spaceType=ROOM; spaceSize=0.6; spaceDecay=1.2; spaceLevel=0.3; osc1Level=0.46" },

        // 52..56 TEXTURE
        { "Static Field", "TEXTURE",
          "noise=0.7; osc1Level=0.2; osc2Level=0.1; osc1Wave=2; cutoff=2500; resonance=0.4; poles=2 POLE; envAmount=0;"
          "env2=500, 1000, 0.8, 1200; lfo1=RANDOM, 1/16, CUTOFF, 0.4; heatOn=1; heat=0.2; bits=0.3;"
          "spaceOn=1; spaceType=HALL; spaceSize=0.6; spaceDecay=2.5; spaceLevel=0.3" },
        { "Broken Radio", "TEXTURE",
          "osc1Wave=2; osc2Pitch=5; noise=0.2; highPass=600; cutoff=2000; resonance=0.5; poles=2 POLE; envAmount=0;"
          "env2=20, 800, 0.8, 500; heatOn=1; heat=0.5; escoria=0.5; bits=0.4; lfo1=SQUARE, 1/8, ESCORIA, 0.3;"
          "lane1Dest=HIGH PASS; lane1Amount=0.3; lane1Rate=1/8; lane1Length=5; steps1=0 0.6 0.2 0.9 0.4; spaceOn=1;"
          "spaceType=SPRING; spaceSize=0.5; spaceDecay=1.5; spaceLevel=0.25; osc1Level=0.53; osc2Level=0.53" },
        { "Wind in the Shaft", "TEXTURE",
          "noise=0.42; osc1Level=0; osc2Level=0; cutoff=800; resonance=0.7; poles=2 POLE; keyTrack=0.8; envAmount=0;"
          "env2=1200, 2000, 0.9, 2000; lane1Dest=CUTOFF; lane1Amount=0.4; lane1Rate=1/2; lane1Length=6;"
          "steps1=0.1 0.5 0.3 0.8 0.2 0.6; lfo1=DRIFT, 2 BARS, RESONANCE, 0.2; spaceOn=1; spaceType=HALL;"
          "spaceSize=0.8; spaceDecay=3.5; spaceLevel=0.35" },
        { "Ember Swarm", "TEXTURE",
          "lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/32; lane1Direction=RANDOM; lane1Length=12;"
          "semis1=0 12 24 7 19 3 15 10 22 5 17 12; osc1Wave=1; osc2Wave=1; osc2Fine=0.2; cutoff=3000; resonance=0.2;"
          "envAmount=0; env2=400, 1000, 0.7, 1200; lane2Dest=AMP; lane2Amount=0.6; lane2Rate=1/32;"
          "lane2Direction=RANDOM; steps2=1 0.2 0.6 0 0.8 0.3 1 0.1 0.5 0.9 0.2 0.7 0 0.4 0.6 1; spaceOn=1;"
          "spaceType=CLOUD; spaceSize=0.7; spaceDecay=3; spaceLevel=0.35; osc1Level=0.64; osc2Level=0.64" },
        { "Steps of Ash", "TEXTURE",
          "wavesOn=1; wave3Table=STEPS; wave4Table=ASH; wave3Level=0.96; wave4Level=0.55; osc1Level=0.27; osc2Level=0;"
          "trig=LANE 1; lane1Dest=SCAN 3; lane1Amount=0.8; lane1Rate=1/8;"
          "steps1=0 0.25 0.5 0.75 1 0.75 0.5 0.25 0 0.4 0.8 0.2 0.6 1 0.3 0.7; acts1=...2...2...3...2; cutoff=2500;"
          "resonance=0.25; envAmount=0.25; env1=1, 300, 0.3, 300; env2=5, 400, 0.5, 600; spaceOn=1; spaceType=ROOM;"
          "spaceSize=0.6; spaceDecay=1.5; spaceLevel=0.25" },

        // 57..64 BASS
        { "Two Cables", "BASS",
          "osc2Wave=2; osc2Pitch=-12; osc2Pw=0.45; cutoff=350; resonance=0.35; filterDrive=0.4; envAmount=0.45;"
          "env1=1, 250, 0.15, 150; env2=1, 500, 0.8, 150; spread=1; osc1Level=0.7; osc2Level=0.7" },
        { "Iron Drop", "BASS",
          "osc2Pitch=-12; cutoff=400; resonance=0.35; filterDrive=0.7; envAmount=0.4; env1=1, 300, 0.2, 200;"
          "env2=1, 600, 0.8, 200; env3On=1; env3=1, 150, 0, 100; env3Dest=PITCH; env3Amount=0.5; osc1Level=1;"
          "osc2Level=1" },
        { "Plucked Wire", "BASS",
          "osc1Wave=2; osc1Pw=0.2; osc2Level=0.35; fbOn=1; fbAmount=0.55; fbDamp=0.3; cutoff=500; resonance=0.2;"
          "envAmount=0.55; env1=0.5, 200, 0, 150; env2=0.5, 700, 0, 250; keyTrack=0.6; osc1Level=0.93" },
        { "Gravel", "BASS",
          "osc1Wave=3; osc2Pitch=-12; noise=0.06; cutoff=600; resonance=0.3; filterDrive=0.8; envAmount=0.4;"
          "env1=1, 300, 0.25, 200; env2=1, 500, 0.85, 200; heatOn=1; heat=0.6; escoria=0.3; bits=0.3; osc1Level=0.28;"
          "osc2Level=0.28" },
        { "Fifth Below", "BASS",
          "osc2Pitch=-7; osc2Level=1; cutoff=500; resonance=0.3; filterDrive=0.5; envAmount=0.4;"
          "env1=1, 300, 0.2, 200; env2=1, 600, 0.85, 200; osc1Level=1" },
        { "Hollow Tube", "BASS",
          "osc1Wave=2; osc2Wave=2; osc2Pitch=12; osc2Level=0.29; poles=2 POLE; cutoff=600; resonance=0.45;"
          "envAmount=0.35; env1=1, 350, 0.3, 200; env2=2, 600, 0.85, 200; osc1Level=0.66" },
        { "Wet Clay", "BASS",
          "osc1Wave=1; osc2Pitch=-12; osc2Level=0.5; cutoff=280; resonance=0.4; envAmount=0.4;"
          "env1=60, 500, 0.3, 300; env2=10, 700, 0.85, 250; glide=90" },
        { "Bit Mud", "BASS",
          "osc2Wave=2; osc2Pitch=-12; cutoff=800; resonance=0.3; filterDrive=0.6; envAmount=0.3;"
          "env1=1, 300, 0.3, 200; env2=1, 500, 0.85, 200; heatOn=1; heat=0.5; bits=0.6; escoria=0.2; osc1Level=0.43;"
          "osc2Level=0.43" },

        // 65..70 LEAD
        { "Throat Lead", "LEAD",
          "wavesOn=1; wave3Table=THROAT; wave3Scan=0.5; wave3Level=0.8; wave4Level=0; osc1Level=0.3; osc2Level=0;"
          "cutoff=2500; resonance=0.25; envAmount=0.2; env1=5, 500, 0.5, 300; env2=5, 500, 0.9, 300; glide=70;"
          "lfo1=TRIANGLE, 1/4, SCAN 3, 0.2" },
        { "Ring Lead", "LEAD",
          "wavesOn=1; ring=0.8; wave3Table=HARMONIC; wave4Table=NARROW; wave4Pitch=7; wave3Level=1; wave4Level=0.55;"
          "osc1Level=0.55; osc2Level=0; cutoff=3000; resonance=0.2; envAmount=0.2; env2=2, 500, 0.85, 300; glide=30" },
        { "Glide Choir", "LEAD",
          "voiceMode=LEGATO; glide=250; wavesOn=1; wave3Table=THROAT; wave4Table=HOLLOW; wave4Pitch=0; wave4Fine=0.12;"
          "wave3Level=0.6; wave4Level=0.5; osc1Level=0; osc2Level=0; cutoff=3500; resonance=0.1; envAmount=0;"
          "env2=80, 800, 0.9, 500; lfo1=SINE, 1/4, SCAN 3, 0.15;"
          "spaceOn=1; spaceType=HALL; spaceSize=0.6; spaceDecay=2.5; spaceLevel=0.3" },
        { "Bit Whistle", "LEAD",
          "osc1Wave=1; osc1Pitch=12; osc2Level=0; noise=0.03; cutoff=5000; resonance=0.4; envAmount=0.1;"
          "env2=20, 400, 0.9, 250; heatOn=1; heat=0.2; bits=0.45; glide=40; lfo1=SINE, 1/8, OSC 1 WAVE, 0.1;"
          "osc1Level=0.52" },
        { "Feedback Scream", "LEAD",
          "fbOn=1; fbTune=12; fbAmount=0.85; fbDamp=0.2; osc2Wave=2; cutoff=2500; resonance=0.5; filterDrive=0.7;"
          "envAmount=0.3; env2=5, 500, 0.9, 350; heatOn=1; heat=0.4; glide=50" },
        { "Square Mono", "LEAD",
          "voiceMode=LEGATO; osc1Wave=2; osc2Wave=2; osc2Pitch=-12; osc2Level=0.5; cutoff=1600; resonance=0.25;"
          "envAmount=0.3; env1=1, 400, 0.4, 300; env2=2, 400, 0.85, 300; glide=40" },

        // 71..78 PLUCK
        { "Felt Pluck", "PLUCK",
          "osc1Wave=1; osc2Wave=1; osc2Fine=0.1; osc2Level=0.21; cutoff=700; resonance=0.1; envAmount=0.4;"
          "env1=0.5, 250, 0, 200; env2=0.5, 500, 0, 300; spaceOn=1; spaceType=ROOM; spaceSize=0.5; spaceDecay=1.2;"
          "spaceLevel=0.25; osc1Level=0.32" },
        { "Wire Pluck", "PLUCK",
          "osc2Wave=2; osc2Pw=0.2; osc2Level=0.13; fbOn=1; fbAmount=0.5; fbDamp=0.3; cutoff=1500; resonance=0.2;"
          "envAmount=0.5; env1=0.5, 180, 0, 150; env2=0.5, 600, 0, 350; osc1Level=0.2" },
        { "Wood Pluck", "PLUCK",
          "osc1Wave=2; osc1Pw=0.35; osc2Wave=1; osc2Pitch=12; osc2Level=0.1; poles=2 POLE; cutoff=900; resonance=0.45;"
          "envAmount=0.45; env1=0.5, 90, 0, 80; env2=0.5, 250, 0, 150; spaceOn=1; spaceType=ROOM; spaceSize=0.4;"
          "spaceDecay=0.8; spaceLevel=0.2; osc1Level=0.2" },
        { "Muted Keys", "PLUCK",
          "osc1Wave=3; osc2Wave=1; osc2Level=0.42; cutoff=900; resonance=0.15; envAmount=0.3; velocity=0.6;"
          "env1=1, 300, 0, 200; env2=1, 400, 0, 200; osc1Level=0.67" },
        { "Pluck Echo", "PLUCK",
          "osc1Wave=2; osc1Pw=0.3; osc2Fine=0.1; osc2Level=0.14; cutoff=1100; resonance=0.25; envAmount=0.5;"
          "env1=0.5, 200, 0, 150; env2=0.5, 450, 0, 250; echoOn=1; echoType=TAPE; echoTime=1/8D; echoFeedback=0.45;"
          "echoLevel=0.35; osc1Level=0.23" },
        { "Reso Pluck", "PLUCK",
          "osc2Level=0.1; cutoff=400; resonance=0.75; envAmount=0.6; env1=0.5, 220, 0, 150; env2=0.5, 500, 0, 250;"
          "keyTrack=0.7; osc1Level=0.27" },
        { "Poly Stab", "PLUCK",
          "unison=2; detune=0.35; osc2Fine=0.15; cutoff=1200; resonance=0.3; filterDrive=0.4; envAmount=0.45;"
          "env1=0.5, 250, 0, 200; env2=0.5, 350, 0, 200; spaceOn=1; spaceType=PLATE; spaceSize=0.5; spaceDecay=1.5;"
          "spaceLevel=0.2; osc1Level=0.2; osc2Level=0.2" },
        { "Rubber Pluck", "PLUCK",
          "osc1Wave=2; osc2Level=0; cutoff=300; resonance=0.6; poles=2 POLE; envAmount=0.55; env1=0.5, 150, 0, 120;"
          "env2=0.5, 400, 0, 200; env3On=1; env3=0.5, 60, 0, 50; env3Dest=PITCH; env3Amount=0.1; osc1Level=0.27" },

        // 79..86 PAD
        { "Steps Pad", "PAD",
          "lane1Dest=AMP; lane1Amount=0.7; lane1Rate=1/8;"
          "steps1=1 0.2 0.8 0.2 1 0.2 0.6 0.2 1 0.2 0.8 0.2 1 0.4 0.7 0.3; osc2Wave=1; osc2Pitch=12; osc2Level=0.35;"
          "cutoff=1300; resonance=0.2; envAmount=0.1; env2=500, 2000, 0.85, 1500; spaceOn=1; spaceType=HALL;"
          "spaceSize=0.7; spaceDecay=3; spaceLevel=0.3; osc1Level=0.57" },
        { "Ash Pad", "PAD",
          "wavesOn=1; wave3Table=ASH; wave4Table=ASH; wave4Pitch=12; wave3Level=0.53; wave4Level=0.35; osc1Level=0.13;"
          "osc2Level=0.13; cutoff=1800; resonance=0.1; envAmount=0; env2=1000, 2000, 0.9, 2000;"
          "lfo1=SINE, 2 BARS, SCAN 4, 0.3; spaceOn=1; spaceType=CLOUD; spaceSize=0.7; spaceDecay=3.5; spaceLevel=0.35" },
        { "Reso Choir", "PAD",
          "wavesOn=1; wave3Table=RESO; wave4Table=THROAT; wave3Level=0.33; wave4Level=0.27; wave4Pitch=0; osc1Level=0;"
          "osc2Level=0; cutoff=2800; resonance=0.3; envAmount=0; env2=900, 2000, 0.9, 2000;"
          "lfo1=TRIANGLE, 4 BARS, SCAN 3, 0.3; spaceOn=1; spaceType=HALL; spaceSize=0.8; spaceDecay=3.5;"
          "spaceLevel=0.35" },
        { "Ring Haze", "PAD",
          "wavesOn=1; ring=0.5; wave3Table=HARMONIC; wave4Table=HOLLOW; wave4Pitch=7; wave3Level=0.42;"
          "wave4Level=0.28; osc1Level=0.21; osc2Level=0.14; cutoff=1500; resonance=0.2; envAmount=0;"
          "env2=1200, 2000, 0.85, 2000; lfo1=SINE, 4 BARS, RING, 0.3; spaceOn=1; spaceType=SHIMMER; spaceSize=0.7;"
          "spaceDecay=3.5; spaceLevel=0.35" },
        { "Pulse Breath", "PAD",
          "osc1Wave=2; osc1Pw=0.4; osc2Wave=2; osc2Pw=0.6; osc2Fine=0.1; cutoff=1200; resonance=0.2; envAmount=0.1;"
          "env2=700, 2000, 0.85, 1800; lfo1=SINE, 1 BAR, PW 1, 0.4; lfo2=SINE, 2 BARS, PW 2, 0.4; lane1Dest=AMP;"
          "lane1Amount=0.3; lane1Rate=1/2; lane1Length=4; steps1=1 0.5 0.8 0.4; spaceOn=1; spaceType=HALL;"
          "spaceSize=0.6; spaceDecay=3; spaceLevel=0.3; osc1Level=0.57; osc2Level=0.57" },
        { "Feedback Halo", "PAD",
          "fbOn=1; fbTune=12; fbAmount=0.45; fbDamp=0.6; osc1Wave=1; osc2Level=0.52; cutoff=1400; resonance=0.2;"
          "envAmount=0; env2=900, 2000, 0.9, 2000; spaceOn=1; spaceType=SHIMMER; spaceSize=0.8; spaceDecay=3.5;"
          "spaceLevel=0.4; osc1Level=1" },
        { "Thin Air", "PAD",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=12; osc2Level=0.5; noise=0.15; highPass=400; cutoff=3500; resonance=0.1;"
          "envAmount=0; env2=1200, 2000, 0.85, 2000; lfo1=SINE, 2 BARS, NOISE, 0.2;"
          "spaceOn=1; spaceType=CLOUD; spaceSize=0.8; spaceDecay=3.5; spaceLevel=0.4" },
        { "Split Field", "PAD",
          "split=-1.2; spread=0.9; width=1.6; osc2Fine=0.15; cutoff=1000; resonance=0.3; envAmount=0.1;"
          "env1=700, 2000, 0.6, 1500; env2=700, 2000, 0.85, 1800; lfo1=TRIANGLE, 2 BARS, SPLIT, 0.3; spaceOn=1;"
          "spaceType=PLATE; spaceSize=0.7; spaceDecay=3; spaceLevel=0.3; osc1Level=0.57; osc2Level=0.57" },

        // 87..93 SEQUENCE
        { "Pan Ratchets", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PAN; lane1Amount=0.8; steps1=0 1 0.2 0.8 0.4 0.6 0 1 0.3 0.7 0.1 0.9 0.5 0.5 0 1;"
          "acts1=..3...2...4..2..; lane2Dest=PITCH; lane2Amount=1; lane2Rate=1/4; lane2Length=4; semis2=0 5 0 8;"
          "osc1Wave=2; osc1Pw=0.4; osc2Level=0.4; cutoff=1400; resonance=0.3; envAmount=0.4;"
          "env1=0.5, 100, 0, 80; env2=0.5, 150, 0, 100;"
          "spaceOn=1; spaceType=ROOM; spaceSize=0.4; spaceDecay=1; spaceLevel=0.2" },
        { "Arp Under Ice", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Direction=PENDULUM; lane1Length=8;"
          "semis1=0 3 7 12 15 19 24 22; osc1Wave=1; osc2Wave=2; osc2Pw=0.3; osc2Pitch=12; osc2Level=0.21; cutoff=2000;"
          "resonance=0.2; envAmount=0.3; env1=0.5, 150, 0, 100; env2=0.5, 220, 0, 150; echoOn=1; echoType=DIGITAL;"
          "echoTime=1/8D; echoFeedback=0.4; echoLevel=0.3; spaceOn=1; spaceType=HALL; spaceSize=0.7; spaceDecay=3;"
          "spaceLevel=0.3; osc1Level=0.57" },
        { "Drunk Walker", "SEQUENCE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Direction=DRUNK; lane1Rate=1/8; lane1Length=12;"
          "semis1=0 2 3 5 7 8 10 12 13 15 17 19; scale=DORIAN; osc2Wave=1; osc2Pitch=-12; cutoff=900; resonance=0.35;"
          "envAmount=0.4; env1=1, 200, 0.05, 150; env2=1, 300, 0.1, 150; glide=30; osc1Level=0.51; osc2Level=0.51" },
        { "Gate Pattern", "SEQUENCE",
          "trig=LANE 1; lane1Dest=AMP; lane1Amount=1; steps1=1 0 1 1 0 1 0 1 1 0 1 0 1 1 0 1; acts1=.r..r.r..r.r..r.;"
          "osc2Fine=0.12; cutoff=1600; resonance=0.2; envAmount=0.2; env1=1, 150, 0.2, 100; env2=1, 160, 0, 80;"
          "osc1Level=0.4; osc2Level=0.4" },
        { "Scan Sequence", "SEQUENCE",
          "trig=LANE 1; wavesOn=1; wave3Table=HARMONIC; wave4Table=RESO; wave3Level=0.59; wave4Level=0.34;"
          "osc1Level=0; osc2Level=0; lane1Dest=SCAN 3; lane1Amount=1;"
          "steps1=0 0.5 0.2 0.9 0.1 0.7 0.3 1 0 0.6 0.2 0.8 0.4 0.9 0.1 0.5; lane2Dest=PITCH; lane2Amount=1;"
          "lane2Rate=1/8; lane2Length=4; semis2=0 12 7 1; scale=PHRYGIAN; cutoff=3000; resonance=0.2; envAmount=0.2;"
          "env1=1, 200, 0.2, 150; env2=1, 200, 0.1, 150" },
        { "Three Against Four", "SEQUENCE",
          "trig=EVERY LANE; lane1Dest=PITCH; lane1Amount=1; lane1Length=3; semis1=0 12 7; lane2Dest=CUTOFF;"
          "lane2Amount=0.5; lane2Length=4; steps2=1 0.2 0.5 0.3; osc2Wave=2; osc2Pitch=-12; cutoff=600;"
          "resonance=0.45; filterDrive=0.5; envAmount=0.5; env1=1, 120, 0, 80; env2=1, 200, 0.15, 100; osc1Level=0.4;"
          "osc2Level=0.4" },
        { "Sync Sequence", "SEQUENCE",
          "trig=LANE 1; sync=1; lane1Dest=OSC 2 PITCH; lane1Amount=1; lane1Length=8; semis1=0 12 5 17 3 10 22 13;"
          "lane2Dest=PITCH; lane2Amount=1; lane2Rate=1/2; lane2Length=4; semis2=0 0 5 3; osc2Pitch=7; osc1Level=0.4;"
          "cutoff=2200; resonance=0.3; envAmount=0.3; env1=1, 160, 0.1, 100; env2=1, 220, 0.1, 120; osc2Level=1" },

        // 94..98 EVOLVE
        { "Lane Chain", "EVOLVE",
          "lane1Dest=CUTOFF; lane1Amount=0.3; lane1Rate=1/8; lane1Length=8; steps1=0 0.4 0.8 0.2 1 0.5 0.1 0.7;"
          "lane2Dest=LANE 1 AMOUNT; lane2Amount=0.5; lane2Rate=1 BAR; lane2Length=4; steps2=0 0.3 0.6 1;"
          "lane3Dest=SCAN 3; lane3Amount=0.5; lane3Rate=1/2; lane3Length=6; steps3=0 0.2 0.4 0.6 0.8 1; wavesOn=1;"
          "wave3Level=0.31; wave4Level=0.19; osc2Wave=1; cutoff=700; resonance=0.35; envAmount=0.15;"
          "env1=300, 1500, 0.5, 1200; env2=400, 1500, 0.9, 1500; spaceOn=1; spaceType=HALL; spaceSize=0.6;"
          "spaceDecay=3; spaceLevel=0.25; osc1Level=0.5; osc2Level=0.5" },
        { "Slow Mutation", "EVOLVE",
          "lane1Dest=CUTOFF; lane1Amount=0.4; lane1Rate=1/4; lane1Mutate=0.8;"
          "steps1=0.5 0.3 0.6 0.4 0.5 0.7 0.3 0.5 0.6 0.4 0.5 0.3 0.7 0.5 0.4 0.6; lane2Dest=SCAN 4; lane2Amount=0.5;"
          "lane2Rate=1/2; lane2Mutate=0.6; lane2Length=8; steps2=0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5; wavesOn=1;"
          "wave3Level=0.13; wave4Level=0.25; wave4Table=UNDERTONE; osc1Wave=1; osc2Wave=1; osc2Fine=0.1;"
          "osc2Level=0.21; cutoff=900; resonance=0.25; envAmount=0.1; env2=800, 2000, 0.9, 1800; spaceOn=1;"
          "spaceType=CLOUD; spaceSize=0.7; spaceDecay=3.5; spaceLevel=0.3; osc1Level=0.33" },
        { "Iron Bloom", "EVOLVE",
          "env3On=1; env3=2500, 3000, 0.6, 1500; env3Dest=CUTOFF; env3Amount=0.4; osc2Wave=2; osc2Pw=0.3;"
          "osc2Fine=0.1; cutoff=300; resonance=0.4; filterDrive=0.4; envAmount=0; env2=600, 2000, 0.9, 1800; fbOn=1;"
          "fbAmount=0.3; fbDamp=0.5; lfo1=TRIANGLE, 4 BARS, FEEDBACK, 0.3; spaceOn=1; spaceType=HALL; spaceSize=0.7;"
          "spaceDecay=3; spaceLevel=0.3; osc1Level=0.36; osc2Level=0.36" },
        { "Breathing Wall", "EVOLVE",
          "voiceMode=POLY 16; unison=2; detune=0.4; osc2Pitch=-12; cutoff=900; resonance=0.2; envAmount=0;"
          "env2=1000, 2000, 0.9, 2000; lane1Dest=AMP; lane1Amount=0.5; lane1Rate=1 BAR; lane1Length=2; steps1=1 0.3;"
          "acts1=ssssssssssssssss; lfo1=SINE, 2 BARS, CUTOFF, 0.25; spread=0.8;"
          "spaceOn=1; spaceType=HALL; spaceSize=0.8; spaceDecay=3.5; spaceLevel=0.3" },
        { "Tide Pool", "EVOLVE",
          "lane1Dest=PAN; lane1Amount=0.7; lane1Rate=1/2; lane1Length=8; lane1Direction=PENDULUM;"
          "steps1=0 0.15 0.3 0.5 0.7 0.85 1 0.9; lane2Dest=CUTOFF; lane2Amount=0.35; lane2Rate=1 BAR; lane2Length=4;"
          "steps2=0 0.4 1 0.5; acts2=ssss............; osc1Wave=1; osc2Fine=0.1; osc2Level=0.35; cutoff=700;"
          "resonance=0.3; envAmount=0.1; env2=900, 2000, 0.9, 2000; echoOn=1; echoType=TAPE; echoTime=1/4;"
          "echoFeedback=0.4; echoLevel=0.2; spaceOn=1; spaceType=CLOUD; spaceSize=0.7; spaceDecay=3.5; spaceLevel=0.3;"
          "osc1Level=0.55" },

        // 99..102 DRONE
        { "Sub Station", "DRONE",
          "osc1Wave=1; osc2Wave=1; osc1Pitch=-12; osc2Pitch=-24; osc2Level=0.69; cutoff=250; resonance=0.2;"
          "envAmount=0; env2=2000, 3000, 1, 2500; lfo1=DRIFT, 8 BARS, OSC 2 FINE, 0.2; spaceOn=1; spaceType=HALL;"
          "spaceSize=0.7; spaceDecay=3; spaceLevel=0.2; osc1Level=0.92" },
        { "Ring Drone", "DRONE",
          "wavesOn=1; ring=0.7; wave3Table=NARROW; wave4Table=UNDERTONE; wave4Pitch=-5; wave3Level=0.34;"
          "wave4Level=0.29; osc1Level=0.11; osc2Level=0; cutoff=1200; resonance=0.2; envAmount=0;"
          "env2=2000, 3000, 1, 2500; lfo1=DRIFT, 4 BARS, RING, 0.3; spaceOn=1; spaceType=CLOUD; spaceSize=0.8;"
          "spaceDecay=4; spaceLevel=0.35" },
        { "Bit Drone", "DRONE",
          "osc2Wave=2; osc2Pitch=-12; osc2Fine=0.2; cutoff=700; resonance=0.3; filterDrive=0.6; envAmount=0;"
          "env2=1500, 3000, 1, 2000; heatOn=1; heat=0.5; bits=0.55; escoria=0.25; lfo1=DRIFT, 4 BARS, BITS, 0.2;"
          "osc1Level=0.49; osc2Level=0.49" },
        { "Feedback Organ", "DRONE",
          "fbOn=1; fbTune=-12; fbAmount=0.4; fbDamp=0.5; osc1Wave=2; osc2Wave=1; osc2Pitch=12; osc2Level=0.12;"
          "cutoff=2000; resonance=0.1; envAmount=0; env2=300, 1000, 1, 1200; lfo1=SINE, 1/4, OSC 2 FINE, 0.05;"
          "spaceOn=1; spaceType=ROOM; spaceSize=0.8; spaceDecay=2; spaceLevel=0.3; osc1Level=0.19" },

        // 103..107 PERC
        { "Shaker Lanes", "PERC",
          "trig=LANE 1; noise=0.7; osc1Level=0; osc2Level=0; highPass=2000; poles=2 POLE; cutoff=8000; resonance=0.2;"
          "envAmount=0; keyTrack=0; env2=3, 50, 0, 40; swing=0.2; lane1Dest=AMP; lane1Amount=0.7;"
          "steps1=0.6 0.3 1 0.3 0.6 0.3 1 0.4 0.6 0.3 1 0.3 0.7 0.4 1 0.5; acts1=.......2.......3" },
        { "Sub Kick", "PERC",
          "osc1Wave=1; osc2Wave=1; osc1Pitch=-24; osc2Pitch=-24; osc2Fine=0; osc2Level=1; cutoff=500; resonance=0; envAmount=0;"
          "keyTrack=0; env2=0.5, 400, 0, 200; env3On=1; env3=0.5, 60, 0, 50; env3Dest=PITCH; env3Amount=0.75; slop=0;"
          "osc1Level=1" },
        { "Bit Snare", "PERC",
          "noise=0.36; osc1Wave=1; osc1Level=0.26; osc2Level=0; cutoff=5000; resonance=0.2; envAmount=0.2;"
          "env1=0.5, 100, 0, 80; env2=0.5, 160, 0, 100; env3On=1; env3=0.5, 40, 0, 30; env3Dest=PITCH; env3Amount=0.4;"
          "heatOn=1; heat=0.3; bits=0.5; escoria=0.2" },
        { "Clap Shaft", "PERC",
          "trig=LANE 1; noise=0.8; osc1Level=0; osc2Level=0; highPass=700; poles=2 POLE; cutoff=2500; resonance=0.3;"
          "keyTrack=0; envAmount=0; env2=0.5, 90, 0, 80; lane1Dest=AMP; lane1Amount=0.2; lane1Rate=1/32T; steps1=1;"
          "acts1=3rrrrrrrrrrrrrrr; spaceOn=1; spaceType=ROOM; spaceSize=0.7; spaceDecay=1.2; spaceLevel=0.35" },
        { "Low Conga", "PERC",
          "osc1Wave=1; osc2Wave=1; osc2Pitch=12; osc2Level=0.12; cutoff=1200; resonance=0.5; poles=2 POLE;"
          "envAmount=0.2; env1=0.5, 100, 0, 80; env2=0.5, 300, 0, 150; env3On=1; env3=0.5, 50, 0, 40; env3Dest=PITCH;"
          "env3Amount=0.15; spaceOn=1; spaceType=ROOM; spaceSize=0.5; spaceDecay=1; spaceLevel=0.2; osc1Level=0.5" },

        // 108..111 TEXTURE
        { "Rain on Steel", "TEXTURE",
          "trig=LANE 1; lane1Dest=PITCH; lane1Amount=1; lane1Rate=1/16T; lane1Direction=RANDOM; lane1Length=10;"
          "semis1=0 12 24 19 7 22 15 3 17 10; acts1=.?.??.?..?.?.??.; lane1Chance=0.5; scale=PENTATONIC; osc1Wave=1;"
          "osc2Level=0; fbOn=1; fbTune=12; fbAmount=0.5; fbDamp=0.2; cutoff=4000; resonance=0.2; envAmount=0;"
          "env2=0.5, 120, 0, 200; spaceOn=1; spaceType=PLATE; spaceSize=0.7; spaceDecay=2.5; spaceLevel=0.35;"
          "osc1Level=0.57" },
        { "Engine Room", "TEXTURE",
          "osc2Wave=2; osc1Pitch=-12; osc2Pitch=-12; osc2Fine=0.3; noise=0.11; cutoff=500; resonance=0.4;"
          "filterDrive=0.8; envAmount=0; env2=300, 1000, 0.9, 800; heatOn=1; heat=0.6; lane1Dest=CUTOFF;"
          "lane1Amount=0.3; lane1Length=3; steps1=1 0.3 0.6; lfo1=SQUARE, 1/8, DRIVE, 0.2; osc1Level=0.45;"
          "osc2Level=0.45" },
        { "Glitch Steps", "TEXTURE",
          "trig=LANE 1; heatOn=1; heat=0.3; lane1Dest=ESCORIA; lane1Amount=0.7;"
          "steps1=0 1 0 0.5 0 0 1 0 0.3 0 1 0 0 0.7 0 1; acts1=.2.?.3..?.2.4..?; lane2Dest=BITS; lane2Amount=0.6;"
          "lane2Rate=1/8; lane2Length=5; steps2=0 0.7 0 1 0.3; osc1Wave=2; osc1Pw=0.3; osc2Pitch=12; osc2Level=0.14;"
          "cutoff=2500; resonance=0.2; envAmount=0.2; env1=1, 200, 0.3, 150; env2=1, 300, 0.5, 200; osc1Level=0.29" },
        { "Static Choir", "TEXTURE",
          "wavesOn=1; wave3Table=THROAT; wave4Table=HOLLOW; wave3Level=0.15; wave4Level=0.13; osc1Level=0;"
          "osc2Level=0; noise=0.05; cutoff=3000; resonance=0.15; envAmount=0; env2=800, 2000, 0.85, 2000; heatOn=1;"
          "heat=0.15; bits=0.35; lfo1=RANDOM, 1/16, NOISE, 0.3; spaceOn=1; spaceType=HALL; spaceSize=0.8;"
          "spaceDecay=3.5; spaceLevel=0.35" },
    } };

    // Returns a reference to the one constant array, with no copy. It is initialised at compile
    // time, so even the first call builds nothing and takes no lock.
    return rows;
}

} // namespace vyra
