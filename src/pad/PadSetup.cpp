/*
 * Filters the parameter table down to the rows a pad may move, then pairs that list with the
 * parameters a given state holds. The filter runs once and its result is shared by later callers.
 * makePadSetup walks it in index order and fills two lists in step, so one position names both a
 * target and its section.
 */
#include "pad/PadSetup.h"

#include "params/ParamTable.h"
#include "params/ValueText.h"

namespace vyra::pad
{

namespace
{
// Expects row to be the table's entry for i: the kind comes from row, the exclusions from i alone.
bool isPadTarget (int i, const ParamInfo& row)
{
    using namespace pidx;

    if (row.kind != ParamKind::Float && row.kind != ParamKind::Int)
        return false;
    if (i >= firstStepValueRow && i <= stepAct (numLanes, stepsPerLane))
        return false;
    if (i == osc1Pitch || i == osc2Pitch || i == wave3Pitch || i == wave4Pitch || i == fbTune || i == bend)
        return false;
    if (i >= mixLock && i <= tempo)
        return false;
    // The offset modulo the stride gives the row's place within its own LFO, so one test covers
    // them all.
    if (i >= firstLfoRow && i <= lfoRow (numLfos, lfo::depth) && (i - firstLfoRow) % lfoStride != lfo::depth)
        return false;
    if (i == talvenKeyLow || i == talvenKeyHigh)
        return false;
    if (i >= firstWindRow && i < macro1)
    {
        switch ((i - firstWindRow) % rowsPerWind)
        {
            case wind::octave:
            case wind::keyLow:
            case wind::keyHigh:
            case wind::voices:
            case wind::unison:
            case wind::bend:
            case wind::oscWave:
            case wind::arpOct:
                return false;
            default:
                break;
        }
    }
    // Drops macro1 and every row after it.
    return i < macro1;
}
} // namespace

const std::vector<int>& padTargetIndices()
{
    // Built on the first call; the returned reference stays valid until the program ends.
    static const std::vector<int> indices = [] {
        std::vector<int> list;
        const auto& table = paramTable();
        for (int i = 0; i < numParams; ++i)
            if (isPadTarget (i, table[(size_t) i]))
                list.push_back (i);
        return list;
    }();
    return indices;
}

PadSetup makePadSetup (juce::AudioProcessorValueTreeState& state, const juce::File& userTemplateFile)
{
    PadSetup setup;
    std::vector<int> indices;
    const auto& table = paramTable();

    for (const int i : padTargetIndices())
    {
        if (auto* parameter = state.getParameter (table[(size_t) i].id))
        {
            // Both lists grow together: adding to just one would shift the section names against
            // the targets.
            setup.targetParams.push_back (parameter);
            indices.push_back (i);
        }
    }

    setup.sectionName = getParameterSectionName (std::move (indices));
    setup.builtInTemplates = makeBuiltInPadTemplates();
    setup.userTemplateFile = userTemplateFile;
    setup.allowRandom = true;
    setup.idPrefix = "pad";
    return setup;
}

} // namespace vyra::pad
