#pragma once

// Parameter indices: the fixed position of every sound parameter in the
// parameter table. Everything inside the program addresses parameters by
// these numbers (ids are only used where text is stored). Plain constants,
// usable from any thread, including the audio thread.

namespace vyra::pidx
{

inline constexpr int numParams = 615;     // rows of the parameter table
inline constexpr int numHostParams = 619; // the table plus the four pad axes
inline constexpr int numPadAxes = 4;

// clang-format off
/** Rows 0..412, named by their ids. */
enum : int
{
    // LAS VETAS settings
    seqOn = 0, trig = 1, scale = 2, keyReset = 3, swing = 4,
    // the four lanes, seven rows each
    lane1Dest = 5, lane1Amount = 6, lane1Length = 7, lane1Rate = 8, lane1Direction = 9, lane1Mutate = 10, lane1Chance = 11,
    lane2Dest = 12, lane2Amount = 13, lane2Length = 14, lane2Rate = 15, lane2Direction = 16, lane2Mutate = 17, lane2Chance = 18,
    lane3Dest = 19, lane3Amount = 20, lane3Length = 21, lane3Rate = 22, lane3Direction = 23, lane3Mutate = 24, lane3Chance = 25,
    lane4Dest = 26, lane4Amount = 27, lane4Length = 28, lane4Rate = 29, lane4Direction = 30, lane4Mutate = 31, lane4Chance = 32,
    // step values
    l1v1 = 33, l1v2 = 34, l1v3 = 35, l1v4 = 36, l1v5 = 37, l1v6 = 38, l1v7 = 39, l1v8 = 40,
    l1v9 = 41, l1v10 = 42, l1v11 = 43, l1v12 = 44, l1v13 = 45, l1v14 = 46, l1v15 = 47, l1v16 = 48,
    l1v17 = 49, l1v18 = 50, l1v19 = 51, l1v20 = 52, l1v21 = 53, l1v22 = 54, l1v23 = 55, l1v24 = 56,
    l1v25 = 57, l1v26 = 58, l1v27 = 59, l1v28 = 60, l1v29 = 61, l1v30 = 62, l1v31 = 63, l1v32 = 64,
    l2v1 = 65, l2v2 = 66, l2v3 = 67, l2v4 = 68, l2v5 = 69, l2v6 = 70, l2v7 = 71, l2v8 = 72,
    l2v9 = 73, l2v10 = 74, l2v11 = 75, l2v12 = 76, l2v13 = 77, l2v14 = 78, l2v15 = 79, l2v16 = 80,
    l2v17 = 81, l2v18 = 82, l2v19 = 83, l2v20 = 84, l2v21 = 85, l2v22 = 86, l2v23 = 87, l2v24 = 88,
    l2v25 = 89, l2v26 = 90, l2v27 = 91, l2v28 = 92, l2v29 = 93, l2v30 = 94, l2v31 = 95, l2v32 = 96,
    l3v1 = 97, l3v2 = 98, l3v3 = 99, l3v4 = 100, l3v5 = 101, l3v6 = 102, l3v7 = 103, l3v8 = 104,
    l3v9 = 105, l3v10 = 106, l3v11 = 107, l3v12 = 108, l3v13 = 109, l3v14 = 110, l3v15 = 111, l3v16 = 112,
    l3v17 = 113, l3v18 = 114, l3v19 = 115, l3v20 = 116, l3v21 = 117, l3v22 = 118, l3v23 = 119, l3v24 = 120,
    l3v25 = 121, l3v26 = 122, l3v27 = 123, l3v28 = 124, l3v29 = 125, l3v30 = 126, l3v31 = 127, l3v32 = 128,
    l4v1 = 129, l4v2 = 130, l4v3 = 131, l4v4 = 132, l4v5 = 133, l4v6 = 134, l4v7 = 135, l4v8 = 136,
    l4v9 = 137, l4v10 = 138, l4v11 = 139, l4v12 = 140, l4v13 = 141, l4v14 = 142, l4v15 = 143, l4v16 = 144,
    l4v17 = 145, l4v18 = 146, l4v19 = 147, l4v20 = 148, l4v21 = 149, l4v22 = 150, l4v23 = 151, l4v24 = 152,
    l4v25 = 153, l4v26 = 154, l4v27 = 155, l4v28 = 156, l4v29 = 157, l4v30 = 158, l4v31 = 159, l4v32 = 160,
    // step acts
    l1a1 = 161, l1a2 = 162, l1a3 = 163, l1a4 = 164, l1a5 = 165, l1a6 = 166, l1a7 = 167, l1a8 = 168,
    l1a9 = 169, l1a10 = 170, l1a11 = 171, l1a12 = 172, l1a13 = 173, l1a14 = 174, l1a15 = 175, l1a16 = 176,
    l1a17 = 177, l1a18 = 178, l1a19 = 179, l1a20 = 180, l1a21 = 181, l1a22 = 182, l1a23 = 183, l1a24 = 184,
    l1a25 = 185, l1a26 = 186, l1a27 = 187, l1a28 = 188, l1a29 = 189, l1a30 = 190, l1a31 = 191, l1a32 = 192,
    l2a1 = 193, l2a2 = 194, l2a3 = 195, l2a4 = 196, l2a5 = 197, l2a6 = 198, l2a7 = 199, l2a8 = 200,
    l2a9 = 201, l2a10 = 202, l2a11 = 203, l2a12 = 204, l2a13 = 205, l2a14 = 206, l2a15 = 207, l2a16 = 208,
    l2a17 = 209, l2a18 = 210, l2a19 = 211, l2a20 = 212, l2a21 = 213, l2a22 = 214, l2a23 = 215, l2a24 = 216,
    l2a25 = 217, l2a26 = 218, l2a27 = 219, l2a28 = 220, l2a29 = 221, l2a30 = 222, l2a31 = 223, l2a32 = 224,
    l3a1 = 225, l3a2 = 226, l3a3 = 227, l3a4 = 228, l3a5 = 229, l3a6 = 230, l3a7 = 231, l3a8 = 232,
    l3a9 = 233, l3a10 = 234, l3a11 = 235, l3a12 = 236, l3a13 = 237, l3a14 = 238, l3a15 = 239, l3a16 = 240,
    l3a17 = 241, l3a18 = 242, l3a19 = 243, l3a20 = 244, l3a21 = 245, l3a22 = 246, l3a23 = 247, l3a24 = 248,
    l3a25 = 249, l3a26 = 250, l3a27 = 251, l3a28 = 252, l3a29 = 253, l3a30 = 254, l3a31 = 255, l3a32 = 256,
    l4a1 = 257, l4a2 = 258, l4a3 = 259, l4a4 = 260, l4a5 = 261, l4a6 = 262, l4a7 = 263, l4a8 = 264,
    l4a9 = 265, l4a10 = 266, l4a11 = 267, l4a12 = 268, l4a13 = 269, l4a14 = 270, l4a15 = 271, l4a16 = 272,
    l4a17 = 273, l4a18 = 274, l4a19 = 275, l4a20 = 276, l4a21 = 277, l4a22 = 278, l4a23 = 279, l4a24 = 280,
    l4a25 = 281, l4a26 = 282, l4a27 = 283, l4a28 = 284, l4a29 = 285, l4a30 = 286, l4a31 = 287, l4a32 = 288,
    // OSC 1, OSC 2, SYNC, SLOP, NOISE
    osc1Pitch = 289, osc1Fine = 290, osc1Wave = 291, osc1Pw = 292, osc1Level = 293, osc2Pitch = 294,
    osc2Fine = 295, osc2Wave = 296, osc2Pw = 297, osc2Level = 298, sync = 299, slop = 300, noise = 301,
    // WAVES
    wavesOn = 302, wave3Pitch = 303, wave3Fine = 304, wave3Table = 305, wave3Scan = 306, wave3Level = 307,
    wave4Pitch = 308, wave4Fine = 309, wave4Table = 310, wave4Scan = 311, wave4Level = 312, ring = 313,
    // FILTER
    cutoff = 314, resonance = 315, poles = 316, filterDrive = 317, envAmount = 318, keyTrack = 319,
    split = 320, highPass = 321, velocity = 322,
    // FEEDBACK and HEAT
    fbOn = 323, fbTune = 324, fbAmount = 325, fbDamp = 326, heatOn = 327, heat = 328, escoria = 329,
    bits = 330, heatTone = 331,
    // ENVELOPES
    env1Attack = 332, env1Decay = 333, env1Sustain = 334, env1Release = 335, env2Attack = 336, env2Decay = 337,
    env2Sustain = 338, env2Release = 339, env3On = 340, env3Attack = 341, env3Decay = 342, env3Sustain = 343,
    env3Release = 344, env3Dest = 345, env3Amount = 346,
    // VOICES
    voiceMode = 347, unison = 348, detune = 349, glide = 350, bend = 351, hold = 352, wheelDest = 353,
    wheelAmount = 354,
    // TAPS
    tapsOn = 355, tap1Time = 356, tap2Time = 357, tap3Time = 358, tap1Level = 359, tap2Level = 360,
    tap3Level = 361, tapsFeedback = 362, tapsTone = 363,
    // ECHO and SPACE
    echoOn = 364, echoType = 365, echoTime = 366, echoFeedback = 367, echoLevel = 368, spaceOn = 369,
    spaceType = 370, spaceSize = 371, spaceDecay = 372, spaceLevel = 373,
    // SPREAD, WIDTH, OUT, MIX LOCK
    spread = 374, width = 375, output = 376, mixLock = 377,
    // VAIVÉN and TEMPO
    vaivenOn = 378, vaivenPos = 379, vaivenRoute = 380, vaivenTide = 381, vaivenTideRate = 382,
    vaivenTideShape = 383, vaivenCrossing = 384, vaivenPad = 385, vaivenPadX = 386, vaivenPadY = 387,
    tempo = 388,
    // the four LFOs
    lfo1On = 389, lfo1Wave = 390, lfo1Rate = 391, lfo1Target = 392, lfo1Depth = 393,
    lfo2On = 394, lfo2Wave = 395, lfo2Rate = 396, lfo2Target = 397, lfo2Depth = 398,
    lfo3On = 399, lfo3Wave = 400, lfo3Rate = 401, lfo3Target = 402, lfo3Depth = 403,
    lfo4On = 404, lfo4Wave = 405, lfo4Rate = 406, lfo4Target = 407, lfo4Depth = 408,
    // THE TALVEN on switch, level and key range
    talvenOn = 409, talvenLevel = 410, talvenKeyLow = 411, talvenKeyHigh = 412,
};

// Host parameters that follow the table (not rows of it).
inline constexpr int padX = 615, padY = 616, padZ = 617, padW = 618;

//==============================================================================
// LAS VETAS lanes: lane n (1..4), field r at 5 + 7 (n - 1) + r.
namespace lane
{
    enum : int { dest = 0, amount, length, rate, direction, mutate, chance };
}
inline constexpr int numLanes = 4;
inline constexpr int firstLaneRow = 5;
inline constexpr int laneStride = 7;
inline constexpr int stepsPerLane = 32;
inline constexpr int firstStepValueRow = 33;
inline constexpr int firstStepActRow = 161;

/** Row r (a lane:: field) of lane n, n = 1..4. */
constexpr int laneRow (int n, int r) noexcept      { return firstLaneRow + laneStride * (n - 1) + r; }
/** Step value k (1..32) of lane n (1..4), ids l1v1 .. l4v32. */
constexpr int stepValue (int n, int k) noexcept    { return firstStepValueRow + stepsPerLane * (n - 1) + (k - 1); }
/** Step act k (1..32) of lane n (1..4), ids l1a1 .. l4a32. */
constexpr int stepAct (int n, int k) noexcept      { return firstStepActRow + stepsPerLane * (n - 1) + (k - 1); }

//==============================================================================
// The four LFOs: LFO n (1..4), field r at 389 + 5 (n - 1) + r.
namespace lfo
{
    enum : int { on = 0, wave, rate, target, depth };
}
inline constexpr int numLfos = 4;
inline constexpr int firstLfoRow = 389;
inline constexpr int lfoStride = 5;

/** First row (the on switch) of LFO n, n = 1..4. */
constexpr int lfoBase (int n) noexcept             { return firstLfoRow + lfoStride * (n - 1); }
/** Row r (an lfo:: field) of LFO n, n = 1..4. */
constexpr int lfoRow (int n, int r) noexcept       { return lfoBase (n) + r; }

//==============================================================================
// The four winds NORTE, SUR, ORIENTE, PONIENTE: wind w (0..3), row k at 413 + 48 w + k.
namespace wind
{
    enum : int
    {
        on = 0, level, pan, octave, keyLow, keyHigh, voiceMode, voices, unison, uniDetune, glide, bend,
        oscMode, oscWave, oscPitch, oscFine, oscShape, oscDetune, oscMod, oscLevel,
        noiseColour, noiseLevel,
        fltType, cutoff, res, fltDrive, fltEnv, fltKey, fltVel,
        filterAttack, filterDecay, filterSustain, filterRelease,            // ids ...FA, FD, FS, FR
        ampAttack, ampDecay, ampSustain, ampRelease, ampVel,                // ids ...AA, AD, AS, AR, AVel
        lfoWave, lfoRate, lfoSync, lfoDest, lfoAmount,
        arpOn, arpMode, arpRate, arpOct, arpGate
    };
}
inline constexpr int numWinds = 4;
inline constexpr int rowsPerWind = 48;
inline constexpr int firstWindRow = 413;

/** First row (the ON switch) of wind w, w = 0..3. */
constexpr int windBase (int w) noexcept            { return firstWindRow + rowsPerWind * w; }
/** Row k (a wind:: field) of wind w, w = 0..3. */
constexpr int windRow (int w, int k) noexcept      { return windBase (w) + k; }

//==============================================================================
// Shared by all winds.
inline constexpr int macro1 = 605, macro2 = 606;
inline constexpr int firstMorphSourceRow = 607;
inline constexpr int numMorphSources = 8;

/** MORPH n SOURCE, n = 1..8. */
constexpr int morphSource (int n) noexcept         { return firstMorphSourceRow + (n - 1); }

// clang-format on

static_assert (talvenKeyHigh + 1 == firstWindRow);
static_assert (windBase (numWinds) == macro1);
static_assert (morphSource (numMorphSources) == numParams - 1);
static_assert (laneRow (4, lane::chance) + 1 == firstStepValueRow);
static_assert (stepValue (4, 32) + 1 == firstStepActRow);
static_assert (stepAct (4, 32) + 1 == osc1Pitch);
static_assert (lfoRow (4, lfo::depth) + 1 == talvenOn);
static_assert (wind::arpGate + 1 == rowsPerWind);

} // namespace vyra::pidx
