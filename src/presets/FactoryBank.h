#pragma once
// The factory bank: the 151 built-in sounds in program order ("INIT", the 111 sounds written
// for THE TALVEN, then 39 wind sounds converted from the winds' compact table). It is the
// host's program list and the factory part of the preset and shore menus.
//
// Threads: built once per process on first use by whichever thread asks first (others wait),
// shared by every processor and never changed afterwards, so any thread reads it without a
// lock; released at exit.

#include "presets/FactoryPreset.h"
#include "presets/RackBank.h"

#include <array>
#include <vector>

namespace vyra
{

inline constexpr int numFactoryPresets = 151;

/** The bank, built on the first call. Index = program number. */
const std::vector<FactoryPreset>& factoryBank();

/** Builds the 151 entries (what factoryBank holds). */
std::vector<FactoryPreset> buildFactoryBank();

//==============================================================================
// The passes and tables of the build.

/** The voices a VOICES choice plays: MONO 1, LEGATO 1, POLY 2 .. POLY 32, UNISON 1. */
int voiceModeVoices (int mode) noexcept;

/** Lowers a POLY mode whose voices times UNISON would ask for more than 32 voices: to
    POLY 8 when UNISON is 3 or more, else POLY 16. */
void capVoices (FactoryPreset& preset) noexcept;

struct LoudnessTrim
{
    const char* name;
    float outDb;
};

/** OUT levels that even out the code presets' loudness, by preset name. */
const std::array<LoudnessTrim, 107>& loudnessTrims() noexcept;

/** Sets OUT from every trim row that names the preset (compared exactly). */
void applyLoudnessTrims (FactoryPreset& preset);

/** Whether a wind record joins the bank: not "INIT" or "FM", and no wind that is on plays
    its oscillator in FM mode. */
bool joinsFactoryBank (const RackBankPreset& record);

/** A wind record as a bank entry: its values mapped onto the 615 parameters (clamped to their
    ranges), THE TALVEN off, lane 1 off, its rack; "Cave Bass" is renamed "Cueva Del Viento". */
FactoryPreset convertRackBankPreset (const RackBankPreset& record);

} // namespace vyra
