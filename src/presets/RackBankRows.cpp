// The winds' compact table as data: 42 records, each a row of groups of wind values over the
// winds' defaults (NORTE on, SPACE HALL on) and the edits of its patches. The language is
// described in PresetRows.h.
#include "presets/PresetRows.h"

namespace vyra
{

// Row order is record order, so moving a row moves the record that rackBank gives at that index.
// INIT has two empty texts and so stays the plain default record. The defaults shape what the
// other rows must say: SPACE starts on, so a dry sound needs "space=off", and a second wind sounds
// only if its head group is present. In Dos Vientos, "N.keys=0, 59" and "S.keys=60, 127" meet
// without gap or overlap: key 59 plays NORTE and key 60 plays SUR.
const std::array<RackBankRow, numRackBankRecords>& rackBankRows()
{
    // Neighbouring literals are joined with nothing between them, so a piece followed by another
    // must end in ";". Too many rows fail to compile, but too few leave null texts at the end, so
    // change numRackBankRecords along with the rows. Edits run in order: add a module before
    // setting or cabling it. In Bits Viejos, "add N 10 BITS" makes module 10, "cut N 6 8" removes
    // the direct cable, and the cables 6.0 to 10.0 and 10.0 to 8.0 put it in between. Without the
    // cut, the direct path would still sound beside the new one.
    static constexpr std::array<RackBankRow, numRackBankRecords> rows { {
        { "INIT", "INIT", "", "" },

        // PAD
        { "Nieve Sobre Volcan", "PAD",
          "N.head=0.42, -0.25, 0; N.voice=POLY, 8, 2, 0.3, 0; N.osc=ANALOG, 7, 0, 0.5, 0.3, 0;"
          "N.filter=LP 24, 900, 0.15, 0, 0.25, 0.4; N.amp=900, 1500, 0.85, 2200, 0.2; N.lfo=SINE, 0.15, FREE, CUTOFF, 0.15;"
          "S.head=0.35, 0.25, 1; S.osc=TABLE, 0, 0, 0.3, 0.2, 0.1; S.filter=LP 12, 2200, 0.1, 0, 0.2, 0.5;"
          "S.amp=1400, 1500, 0.8, 2200, 0.1; S.lfo=TRIANGLE, 0.07, FREE, SHAPE, 0.4; space=HALL, 0.8, 4, 0.35",
          "morph N 6 CUTOFF 1 0.3" },
        { "Cuarto Frio", "PAD",
          "N.head=0.38, 0, 0; N.voice=POLY, 8, 2, 0.2, 0; N.osc=TABLE, 1, 0, 0.35, 0.15, 0.2; N.filter=LP 24, 1600, 0.2, 0, 0.2, 0.5;"
          "N.amp=600, 1200, 0.8, 1800, 0.2; N.lfo=TRIANGLE, 0.2, FREE, SHAPE, 0.3; space=ROOM, 0.7, 2.2, 0.35",
          "" },
        { "Ventisca Lenta", "PAD",
          "N.voice=POLY, 6, 1, 0.25, 0; N.osc=SAMPLE, 0, 0, 0.2, 0.3, 0.6;"
          "N.filter=LP 12, 3500, 0.1, 0, 0.1, 0.3; N.amp=1500, 2000, 0.4, 2200, 0.8; N.lfo=DRIFT, 0.1, FREE, PAN, 0.5;"
          "S.head=0.3, 0.3, 0; S.osc=ANALOG, 7, 0, 0.5, 0.4, 0; S.filter=LP 24, 800, 0.2, 0, 0.2, 0.5;"
          "S.amp=1200, 1500, 0.6, 2200, 0.1; S.lfo=SINE, 0.08, FREE, CUTOFF, 0.25; space=CLOUD, 0.85, 4, 0.25",
          "" },
        { "Hielo Negro", "PAD",
          "N.voice=POLY, 8, 2, 0.35, 0; N.osc=ANALOG, 5, 0, 0.5, 0.35, 0; N.filter=LADDER, 500, 0.3, 0.2, 0.3, 0.4;"
          "N.amp=800, 1500, 0.85, 2000, 0.2; N.lfo=SINE, 0.12, FREE, CUTOFF, 0.2; space=HALL, 0.75, 4, 0.3",
          "" },
        { "Alba Gris", "PAD",
          "N.voice=POLY, 8, 3, 0.2, 0; N.osc=ANALOG, 4, 0, 0.3, 0.2, 0; N.filter=LP 12, 1800, 0.1, 0, 0.15, 0.5;"
          "N.amp=1100, 1800, 0.8, 2000, 0.2; N.lfo=TRIANGLE, 0.1, FREE, SHAPE, 0.35; space=PLATE, 0.7, 3.5, 0.3",
          "" },

        // BASS
        { "Cave Bass", "BASS",
          "N.head=0.85, 0, -1; N.voice=MONO, 1, 1, 0.2, 40; N.osc=ANALOG, 0, 0, 0.5, 0.15, 0;"
          "N.filter=LADDER, 180, 0.35, 0.5, 0.45, 0.3; N.fenv=2, 260, 0.15, 220; N.amp=2, 500, 0.85, 180, 0.3;"
          "N.lfo=SINE, 5, FREE, OFF, 0; space=off",
          "morph N 6 ENV 2 0.2" },
        { "Subsuelo", "BASS",
          "N.voice=MONO, 1, 1, 0, 0; N.osc=ANALOG, 3, -12, 0.5, 0, 0;"
          "N.filter=LP 24, 400, 0.05, 0.3, 0.2, 0.5; N.fenv=1, 200, 0.2, 150; N.amp=2, 800, 0.9, 150, 0.2;"
          "N.lfo=SINE, 5, FREE, OFF, 0; space=off",
          "" },
        { "Motor Bajo", "BASS",
          "N.voice=LEGATO, 1, 2, 0.15, 30; N.osc=ANALOG, 1, -12, 0.35, 0.1, 0; N.filter=LADDER, 300, 0.45, 0.4, 0.5, 0.3;"
          "N.fenv=1, 180, 0.1, 150; N.amp=2, 400, 0.8, 150, 0.3; N.lfo=SQUARE, 2, 1/8, AMP, 0.3;"
          "echo=BUCKET, 1/8D, 0.3, 0.2; space=off",
          "" },
        { "Hoover Bajo", "BASS",
          "N.voice=LEGATO, 1, 3, 0.5, 80; N.osc=ANALOG, 5, -12, 0.5, 0.6, 0;"
          "N.filter=LP 24, 900, 0.25, 0.5, 0.3, 0.4; N.fenv=5, 400, 0.3, 300; N.amp=5, 600, 0.9, 250, 0.2;"
          "N.lfo=SINE, 5, FREE, PITCH, 0.03; space=ROOM, 0.4, 1.2, 0.15",
          "" },
        { "Pulso Bajo El Hielo", "BASS",
          "N.head=0.45, 0, -1; N.voice=POLY, 4, 1, 0, 0; N.osc=ANALOG, 1, 0, 0.25, 0.1, 0;"
          "N.filter=LP 24, 350, 0.3, 0.2, 0.55, 0.4; N.fenv=1, 220, 0.05, 180; N.amp=2, 450, 0.6, 200, 0.4;"
          "N.lfo=SINE, 0.3, FREE, SHAPE, 0.2; space=off",
          "" },

        // LEAD
        { "Linterna", "LEAD",
          "N.voice=LEGATO, 1, 1, 0, 60; N.osc=ANALOG, 0, 0, 0.5, 0.1, 0.1; N.filter=LP 24, 2500, 0.25, 0.2, 0.3, 0.6;"
          "N.fenv=2, 350, 0.4, 300; N.amp=5, 500, 0.85, 300, 0.3; N.lfo=SINE, 5.5, FREE, PITCH, 0.04;"
          "echo=TAPE, 1/8D, 0.35, 0.2; space=PLATE, 0.5, 2, 0.2",
          "morph N 3 MOD 1 0.4" },
        { "Grito Lejano", "LEAD",
          "N.voice=LEGATO, 1, 3, 0.15, 90; N.osc=TABLE, 2, 0, 0.4, 0.1, 0.2; N.filter=LP 12, 4500, 0.2, 0.1, 0.25, 0.5;"
          "N.fenv=30, 500, 0.5, 400; N.amp=30, 600, 0.85, 450, 0.3; N.lfo=TRIANGLE, 5, FREE, PITCH, 0.05;"
          "space=PLATE, 0.8, 3, 0.3",
          "morph N 3 SHAPE 1 0.45" },
        { "Hilo De Cobre", "LEAD",
          "N.voice=MONO, 1, 1, 0, 20; N.osc=ANALOG, 1, 12, 0.15, 0, 0; N.filter=LP 24, 3200, 0.45, 0.3, 0.25, 0.6;"
          "N.fenv=1, 250, 0.3, 200; N.amp=2, 400, 0.8, 200, 0.3; N.lfo=SINE, 4.5, FREE, SHAPE, 0.2;"
          "echo=BUCKET, 1/8, 0.4, 0.25; space=off",
          "" },

        // KEYS
        { "Piano De Escarcha", "KEYS",
          "N.voice=POLY, 12, 1, 0, 0; N.osc=ANALOG, 2, 0, 0.5, 0.1, 0; N.filter=LP 24, 900, 0.1, 0, 0.3, 0.6;"
          "N.fenv=1, 700, 0.1, 500; N.amp=2, 1800, 0, 600, 0.8; N.lfo=SINE, 5, FREE, OFF, 0; space=ROOM, 0.5, 1.5, 0.25",
          "" },
        { "Teclas De Ceniza", "KEYS",
          "N.osc=TABLE, 5, 0, 0.3, 0.05, 0; N.filter=LP 24, 1800, 0.15, 0.1, 0.35, 0.5; N.fenv=1, 600, 0.2, 400;"
          "N.amp=2, 1400, 0.3, 500, 0.5; N.lfo=SINE, 0.5, FREE, SHAPE, 0.15; space=PLATE, 0.5, 2, 0.25",
          "" },
        { "Organo Hueco", "KEYS",
          "N.head=0.27, 0, 0; N.osc=TABLE, 1, 0, 0.6, 0.1, 0; N.filter=LP 12, 4000, 0.05, 0, 0, 0.5; N.amp=5, 300, 1, 120, 0;"
          "N.lfo=SINE, 6, FREE, AMP, 0.1; space=ROOM, 0.6, 1.8, 0.25",
          "" },

        // ARP
        { "Escalera Fria", "ARP",
          "N.osc=ANALOG, 1, 0, 0.4, 0, 0; N.filter=LP 24, 1500, 0.3, 0.1, 0.45, 0.5; N.fenv=1, 200, 0.1, 150;"
          "N.amp=1, 250, 0.3, 200, 0.4; N.lfo=SINE, 0.2, FREE, OFF, 0; N.arp=1, UP, 1/16, 2, 0.5;"
          "echo=TAPE, 1/8D, 0.35, 0.25; space=HALL, 0.6, 2.5, 0.2",
          "" },
        { "Copos", "ARP",
          "N.osc=ANALOG, 3, 12, 0.5, 0, 0; N.filter=LP 12, 5000, 0.1, 0, 0.1, 0.5; N.fenv=1, 150, 0, 100;"
          "N.amp=1, 180, 0, 250, 0.5; N.lfo=SINE, 0.3, FREE, PAN, 0.5; N.arp=1, RANDOM, 1/16, 3, 0.4;"
          "echo=TAPE, 1/8T, 0.4, 0.3; space=CLOUD, 0.8, 3.5, 0.35",
          "" },
        { "Molino", "ARP",
          "N.osc=ANALOG, 0, 0, 0.5, 0.1, 0; N.filter=LADDER, 900, 0.4, 0.2, 0.4, 0.4; N.fenv=1, 160, 0.05, 120;"
          "N.amp=1, 300, 0.5, 150, 0.3; N.lfo=TRIANGLE, 0.25, FREE, CUTOFF, 0.2; N.arp=1, UP DOWN, 1/8, 2, 0.6;"
          "echo=BUCKET, 1/8D, 0.35, 0.2; space=off",
          "" },

        // TEXTURE
        { "Respiracion", "TEXTURE",
          "N.osc=SAMPLE, 3, -12, 0.3, 0.2, 0.5; N.level=0.7, 0.6, 0.25; N.filter=BP, 1200, 0.3, 0, 0.2, 0.3;"
          "N.amp=900, 1500, 0.8, 1500, 0; N.lfo=SINE, 0.25, FREE, AMP, 0.5; space=CLOUD, 0.8, 3.5, 0.4",
          "" },
        { "Estatica Blanca", "TEXTURE",
          "N.osc=ANALOG, 6, 24, 0.2, 0.5, 0.3; N.level=0.2, 0.1, 0.35; N.filter=HP, 1500, 0.3, 0, 0, 0.3;"
          "N.amp=300, 800, 0.7, 1200, 0; N.lfo=S&H, 8, FREE, CUTOFF, 0.4; space=HALL, 0.7, 3, 0.3",
          "" },
        { "Granizo", "TEXTURE",
          "N.head=0.3, 0, 0; N.osc=ANALOG, 0, 12, 0.5, 0.2, 0; N.filter=LP 24, 6000, 0.2, 0, 0, 0.5; N.amp=2, 400, 1, 800, 0;"
          "N.lfo=SINE, 0.5, FREE, OFF, 0; space=CLOUD, 0.7, 3, 0.3",
          "add N 10 CLOCK 1 2; add N 11 AD 2 2; add N 12 VCA 3 2; add N 13 COMB 4 2;"
          "set N 10 RATE=4 WIDTH=0.2; set N 11 ATTACK=0.5 DECAY=60; set N 13 FEEDBACK=0.9 DAMP=0.4 MIX=0.85;"
          "cut N 6 8; cable N 6.0 12.0; cable N 10.0 11.0; cable N 11.0 12.1; cable N 12.0 13.0; cable N 13.0 8.0" },

        // DRONE
        { "Volcan Dormido", "DRONE",
          "N.voice=POLY, 4, 1, 0, 0; N.osc=ANALOG, 5, -12, 0.5, 0.3, 0;"
          "N.filter=LADDER, 250, 0.4, 0.6, 0.1, 0.3; N.amp=1500, 2000, 0.35, 2000, 0.8; N.lfo=DRIFT, 0.05, FREE, CUTOFF, 0.3;"
          "S.head=0.25, 0.2, 0; S.osc=TABLE, 4, 0, 0.5, 0.2, 0.3; S.filter=LP 24, 600, 0.2, 0.2, 0, 0.4;"
          "S.amp=2500, 2000, 1, 2200, 0; S.lfo=DRIFT, 0.03, FREE, SHAPE, 0.5; space=HALL, 0.9, 4, 0.2",
          "" },
        { "Zumbido Del Hielo", "DRONE",
          "N.voice=POLY, 4, 1, 0, 0; N.osc=ANALOG, 0, 0, 0.5, 0.15, 0; N.filter=LP 24, 1400, 0.2, 0.2, 0, 0.5;"
          "N.amp=1200, 1500, 1, 2000, 0; N.lfo=DRIFT, 0.08, FREE, CUTOFF, 0.2; space=CLOUD, 0.8, 3.5, 0.3; hold=1",
          "add N 10 COMB 4 2; set N 10 TUNE=7 FEEDBACK=0.85 DAMP=0.6 MIX=0.5; cut N 6 8; cable N 6.0 10.0; cable N 10.0 8.0" },

        // PERC
        { "Golpe De Hielo", "PERC",
          "N.osc=ANALOG, 3, 12, 0.5, 0, 0; N.level=0.45, 0.7, 0.25; N.filter=LP 24, 2500, 0.4, 0, 0.6, 0.5;"
          "N.fenv=0.5, 80, 0, 60; N.amp=0.5, 180, 0, 150, 0.6; N.lfo=SINE, 5, FREE, OFF, 0; space=ROOM, 0.3, 0.8, 0.2",
          "" },
        { "Hielo Partido", "PERC",
          "N.osc=ANALOG, 0, 0, 0.5, 0, 0; N.level=0.2, 0.8, 0.15; N.filter=LP 24, 5000, 0.1, 0, 0, 0.5;"
          "N.fenv=0.5, 50, 0, 50; N.amp=0.5, 900, 0, 400, 0.5; N.lfo=SINE, 5, FREE, OFF, 0; space=ROOM, 0.4, 1, 0.2",
          "set N 8 GAIN=2; add N 10 AD 1 2; add N 11 VCA 2 2; add N 12 COMB 4 2;"
          "set N 10 ATTACK=0.5 DECAY=20; set N 12 FEEDBACK=0.97 DAMP=0.35 MIX=1;"
          "cut N 6 8; cable N 6.0 11.0; cable N 10.0 11.1; cable N 11.0 12.0; cable N 12.0 8.0" },

        // PATCH
        { "Seis Pasos", "PATCH",
          "N.voice=MONO, 1, 1, 0, 30; N.osc=ANALOG, 0, 0, 0.5, 0.1, 0; N.filter=LADDER, 600, 0.4, 0.3, 0.5, 0.4;"
          "N.fenv=1, 180, 0.1, 150; N.amp=2, 400, 0.8, 300, 0.4; N.lfo=SINE, 5, FREE, OFF, 0;"
          "echo=TAPE, 1/8D, 0.35, 0.2; space=off",
          "add N 10 STEPS 0 2; add N 11 QUANTIZE 2 2; add N 12 MATH 2 3;"
          "set N 10 1=0 2=0.25 3=0.58 4=0.25 5=0.83 6=0.5 7=0 8=0.25 LENGTH=6 RATE=4; set N 11 SCALE=2;"
          "cut N 1 3; cable N 10.0 12.0 1.2; cable N 1.0 12.1; cable N 12.0 11.0; cable N 11.0 3.0; cable N 10.1 5.0" },
        { "Doblez", "PATCH",
          "N.head=0.34, 0, 0; N.osc=ANALOG, 2, 0, 0.5, 0, 0; N.filter=LP 24, 3500, 0.2, 0, 0.3, 0.5; N.fenv=2, 400, 0.3, 300;"
          "N.amp=3, 800, 0.7, 400, 0.4; N.lfo=TRIANGLE, 0.3, FREE, OFF, 0.5; space=PLATE, 0.6, 2.5, 0.25",
          "add N 10 FOLD 2 2; set N 10 FOLD=3 SYMMETRY=0.1; cut N 3 6; cable N 3.0 10.0; cable N 10.0 6.0;"
          "cable N 2.0 10.1 0.8; morph N 10 FOLD 1 0.4" },
        { "Voz Del Viento", "PATCH",
          "N.osc=ANALOG, 0, 0, 0.5, 0.2, 0; N.filter=LP 24, 4000, 0.1, 0, 0.1, 0.5; N.fenv=200, 800, 0.6, 800;"
          "N.amp=300, 1000, 0.85, 1200, 0.2; N.lfo=SINE, 0.3, FREE, OFF, 0.6; space=HALL, 0.7, 3, 0.3",
          "add N 10 VOWEL 4 2; set N 10 RES=0.7; cut N 6 8; cable N 6.0 10.0; cable N 10.0 8.0; cable N 2.1 10.1;"
          "morph N 10 VOWEL 1 0.8" },
        { "Bits Viejos", "PATCH",
          "N.head=0.34, 0, 0; N.osc=ANALOG, 1, 0, 0.3, 0, 0; N.filter=LP 24, 2800, 0.2, 0, 0.3, 0.5; N.fenv=1, 300, 0.2, 200;"
          "N.amp=2, 500, 0.6, 250, 0.4; N.lfo=SQUARE, 6, FREE, OFF, 0; echo=BUCKET, 1/8, 0.4, 0.25; space=off",
          "add N 10 BITS 4 2; set N 10 BITS=6 RATE=6 MIX=0.8; cut N 6 8; cable N 6.0 10.0; cable N 10.0 8.0;"
          "morph N 10 RATE 5 0.5" },
        { "Rueda", "PATCH",
          "N.osc=ANALOG, 0, 0, 0.5, 0, 0; N.filter=LP 24, 3000, 0.2, 0, 0.3, 0.5; N.amp=2, 900, 0.4, 500, 0.4;"
          "N.lfo=SINE, 0.5, FREE, OFF, 0; space=ROOM, 0.5, 1.5, 0.25",
          "add N 10 SINE 1 2; add N 11 RING 2 2; set N 10 PITCH=7; set N 11 MIX=0.6; cut N 3 6;"
          "cable N 3.0 11.0; cable N 10.0 11.1; cable N 11.0 6.0; morph N 10 PITCH 1 0.2" },
        { "Eco Corto", "PATCH",
          "N.osc=ANALOG, 5, 0, 0.5, 0.1, 0; N.filter=LP 24, 2500, 0.2, 0, 0.3, 0.5; N.fenv=5, 600, 0.4, 400;"
          "N.amp=10, 800, 0.8, 500, 0.3; N.lfo=TRIANGLE, 0.3, FREE, OFF, 0.4; space=PLATE, 0.5, 2, 0.2",
          "add N 10 DELAY 4 2; set N 10 TIME=6 FEEDBACK=0.55 MIX=0.5; cut N 6 8; cable N 6.0 10.0; cable N 10.0 8.0;"
          "cable N 2.0 10.1 0.6" },
        { "Logica", "PATCH",
          "N.head=0.38, 0, 0; N.osc=ANALOG, 1, 0, 0.4, 0.1, 0; N.filter=LP 24, 1800, 0.3, 0.1, 0.3, 0.5; N.amp=2, 400, 1, 300, 0.3;"
          "N.lfo=SINE, 0.2, FREE, OFF, 0; echo=TAPE, 1/8D, 0.35, 0.2; space=HALL, 0.5, 2.5, 0.2",
          "add N 10 CLOCK 1 2; add N 11 CLOCK 1 3; add N 12 LOGIC 2 2; add N 13 AD 3 2; add N 14 VCA 5 2;"
          "set N 10 RATE=4 WIDTH=0.5; set N 11 RATE=8 WIDTH=0.5; set N 12 MODE=2; set N 13 ATTACK=2 DECAY=180;"
          "cut N 8 9; cable N 8.0 14.0; cable N 10.0 12.0; cable N 11.0 12.1; cable N 12.0 13.0; cable N 13.0 14.1;"
          "cable N 14.0 9.0" },
        { "Cada Nota Su Viento", "PATCH",
          "N.osc=ANALOG, 0, 0, 0.5, 0.15, 0; N.filter=LP 24, 1200, 0.3, 0.1, 0.3, 0.5; N.amp=5, 800, 0.35, 500, 0.9;"
          "N.lfo=SINE, 0.2, FREE, OFF, 0; space=ROOM, 0.5, 1.5, 0.25",
          "add N 10 RANDOM 1 2; set N 10 MODE=0; cable N 10.0 6.1 1.5; cable N 10.0 9.2 0.7" },

        // WINDS
        { "Dos Vientos", "WINDS",
          "N.keys=0, 59; N.voice=MONO, 1, 1, 0, 20; N.osc=ANALOG, 0, 0, 0.5, 0.1, 0;"
          "N.filter=LADDER, 400, 0.3, 0.3, 0.4, 0.3; N.fenv=1, 250, 0.1, 200; N.amp=2, 600, 0.8, 200, 0.3;"
          "N.lfo=SINE, 5, FREE, OFF, 0;"
          "S.head=0.6, 0.15, 0; S.keys=60, 127; S.osc=ANALOG, 7, 0, 0.5, 0.3, 0; S.filter=LP 24, 2000, 0.15, 0, 0.25, 0.5;"
          "S.amp=300, 1200, 0.8, 1500, 0.2; S.lfo=SINE, 0.2, FREE, CUTOFF, 0.15; space=HALL, 0.6, 3, 0.25",
          "" },
        { "Cuatro Vientos", "WINDS",
          "N.head=0.55, -0.3, 0; N.osc=ANALOG, 7, 0, 0.6, 0, 0; N.filter=LP 24, 1000, 0.2, 0, 0.2, 0.5;"
          "N.amp=700, 1500, 0.9, 2500, 0.1; N.lfo=DRIFT, 0.12, FREE, CUTOFF, 0.2;"
          "S.head=0.5, 0.3, 0; S.osc=TABLE, 2, 0, 0.4, 0.2, 0; S.filter=LP 12, 1400, 0.15, 0, 0.3, 0.5;"
          "S.amp=900, 1500, 0.9, 2500, 0.1; S.lfo=SINE, 0.08, FREE, SHAPE, 0.5;"
          "O.head=0.6, 0, 0; O.osc=SAMPLE, 0, 0, 0, 0.2, 0; O.filter=LP 24, 3000, 0.1, 0, 0.3, 0.5;"
          "O.amp=1200, 1500, 0.9, 3000, 0; O.lfo=TRIANGLE, 0.1, FREE, PAN, 0.6;"
          "P.head=0.6, 0, -1; P.osc=ANALOG, 3, 0, 0.6, 0, 0; P.filter=LP 24, 500, 0.1, 0, 0.3, 0.5;"
          "P.amp=1500, 1500, 1, 3000, 0; P.lfo=SINE, 5, FREE, OFF, 0; space=CLOUD, 0.9, 8, 0.35",
          "set O 9 LEVEL=0; set P 9 LEVEL=0; morph N 9 LEVEL 1 -0.6; morph S 9 LEVEL 1 -0.6; morph O 9 LEVEL 1 0.75;"
          "morph P 9 LEVEL 1 0.75" },
        { "Norte Y Sur", "WINDS",
          "N.head=0.24, -0.5, 0; N.voice=POLY, 8, 1, 0, 0; N.osc=ANALOG, 0, 0, 0.5, 0.1, 0;"
          "N.filter=LP 24, 1800, 0.2, 0, 0.3, 0.5; N.amp=20, 900, 0.8, 900, 0.3; N.lfo=SINE, 0.3, FREE, CUTOFF, 0.1;"
          "S.head=0.24, 0.5, 0; S.voice=POLY, 8, 1, 0, 0; S.osc=ANALOG, 1, 0, 0.4, 0.1, 0, 8;"
          "S.filter=LP 24, 1500, 0.2, 0, 0.3, 0.5; S.amp=20, 900, 0.8, 900, 0.3; S.lfo=SINE, 0.25, FREE, SHAPE, 0.2;"
          "space=HALL, 0.6, 2.5, 0.25",
          "" },

        // MORPH
        { "Mano Que Abre", "MORPH",
          "N.voice=POLY, 8, 2, 0.2, 0; N.osc=ANALOG, 4, 0, 0.2, 0.15, 0; N.filter=LADDER, 400, 0.2, 0.2, 0.2, 0.5;"
          "N.fenv=5, 500, 0.3, 400; N.amp=20, 800, 0.5, 500, 0.9; N.lfo=SINE, 0.3, FREE, OFF, 0; space=ROOM, 0.5, 1.5, 0.25",
          "morph N 6 CUTOFF 1 0.55; morph N 6 RES 1 0.25; morph N 6 ENV 2 0.4; morph N 3 SHAPE 5 0.45" },
        { "Presion", "MORPH",
          "N.osc=TABLE, 6, 0, 0.2, 0.1, 0; N.filter=LP 24, 1200, 0.25, 0.1, 0.2, 0.5; N.amp=40, 900, 0.45, 700, 0.2;"
          "N.lfo=SINE, 5, FREE, PITCH, 0.02; space=PLATE, 0.6, 2.5, 0.25",
          "morph N 6 CUTOFF 3 0.4; morph N 2 AMOUNT 3 0.06; morph N 3 SHAPE 1 0.6" },

        // FM
        { "FM Bajo Seco", "FM",
          "N.voice=MONO, 1, 1, 0, 15; N.osc=FM, 3, -12, 0.2, 0, 0.5;"
          "N.filter=LP 24, 1500, 0.1, 0, 0.3, 0.5; N.fenv=1, 200, 0, 150; N.amp=1, 600, 0.7, 150, 0.4;"
          "N.lfo=SINE, 5, FREE, OFF, 0; space=off",
          "" },
        { "FM Hierro", "FM",
          "N.voice=POLY, 8, 1, 0, 0; N.osc=FM, 6, 0, 0.3, 0.05, 0.6; N.filter=LP 24, 6000, 0.1, 0, 0, 0.5;"
          "N.amp=1, 1500, 0, 800, 0.5; N.lfo=SINE, 5, FREE, OFF, 0; space=ROOM, 0.4, 1.2, 0.2",
          "" },
    } };

    // The array and its literals have static storage, so the reference and the text pointers in
    // its rows stay valid for the whole run, and callers need not copy them. Being constexpr, the
    // rows are ready before any code runs, and reading them from several threads needs no lock.
    return rows;
}

} // namespace vyra
