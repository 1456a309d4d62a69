/*
 * Sorts the parameters into crossing modes and carries shores across threads. An exclusion list is
 * asked first, and only what passes it is sorted by its kind in the table. Publishing changes one
 * slot and the version; taking compares versions and copies all present shores, so several
 * publishes between two takes arrive as one.
 */
#include "processor/audio/Crossing.h"

#include "params/ParamTable.h"

#include <algorithm>

namespace vyra
{

namespace
{
// Parameters that belong to the performance rather than to a sound: VAIVÉN must never move
// them, or crossing would change its own settings, the mix or the key ranges.
bool neverCrossed (int i)
{
    using namespace pidx;

    if (i == hold || (i >= spread && i <= mixLock) || (i >= vaivenOn && i <= tempo))
        return true;
    if (i >= firstLfoRow && i < talvenOn)
        return true;
    if (i == talvenOn || i == talvenKeyLow || i == talvenKeyHigh)
        return true;
    if (i >= firstWindRow && i < macro1)
    {
        // The remainder folds the winds' consecutive blocks onto one, so a single test covers the
        // same row of each wind.
        const int row = (i - firstWindRow) % rowsPerWind;
        return row == wind::on || row == wind::keyLow || row == wind::keyHigh || row == wind::voiceMode
               || row == wind::voices || row == wind::unison || row == wind::arpOn;
    }
    return i >= macro1;
}
} // namespace

std::vector<int> buildCrossModes()
{
    const auto& table = paramTable();
    std::vector<int> modes ((size_t) numParams);

    for (int i = 0; i < numParams; ++i)
    {
        if (neverCrossed (i))
            modes[(size_t) i] = notCrossed;
        else
            modes[(size_t) i] = table[(size_t) i].kind == ParamKind::Float ? crossedSmoothly : switched;
    }
    return modes;
}

ShoreHandOver::ShoreHandOver()
{
    for (auto& v : values)
        v.assign ((size_t) numParams, 0.0f);
}

ShoreExchange::ShoreExchange() : handOverSize (numParams) {}

void ShoreExchange::publishShore (int slot, const float* normalised)
{
    if (slot < 1 || slot >= numShores)
        return;

    // A null source only lowers the flag: the slot's old values stay, so readers must check
    // `present` first.
    handOver.access ([this, slot, normalised] (ShoreHandOver& side) {
        if (normalised != nullptr)
            std::copy (normalised, normalised + handOverSize, side.values[(size_t) slot].begin());

        side.present[(size_t) slot] = normalised != nullptr;
        ++side.version;
    });
}

bool ShoreExchange::takeLatest() noexcept
{
    // Stays false both when the lock is busy and when nothing changed. A busy try leaves the
    // versions unequal, so a later call still fetches the shores.
    bool copied = false;

    handOver.tryAccess ([this, &copied] (const ShoreHandOver& side) {
        if (audioHandOver.version == side.version)
            return;

        for (size_t k = 1; k < (size_t) numShores; ++k)
        {
            audioHandOver.present[k] = side.present[k];

            if (side.present[k])
                std::copy (side.values[k].begin(), side.values[k].end(), audioHandOver.values[k].begin());
        }

        audioHandOver.version = side.version;
        copied = true;
    });

    return copied;
}

} // namespace vyra
