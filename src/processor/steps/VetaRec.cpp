#include "processor/steps/VetaRec.h"

#include "dsp/Truncation.h"
#include "engine/LaneState.h"
#include "params/ModDestinations.h"
#include "params/ParamTable.h"
#include "processor/VyraCorvessaProcessor.h"
#include "processor/steps/ParamSetting.h"

#include <cmath>

namespace vyra
{

namespace
{
constexpr int laneCount = CoreEngine::numLanes;

int destOf (int lane) noexcept { return pidx::laneRow (lane + 1, pidx::lane::dest); }
int amountOf (int lane) noexcept { return pidx::laneRow (lane + 1, pidx::lane::amount); }
int stepOf (int lane, int step) noexcept { return pidx::firstStepValueRow + pidx::stepsPerLane * lane + step; }

juce::String veta (int lane) { return "VETA " + juce::String (lane + 1); }

} // namespace

void VetaRec::say (const juce::String& text) const
{
    if (processor.onStatusText)
        processor.onStatusText (text);
}

void VetaRec::stop()
{
    // Notes played before the stop still wait for the timer; they belong to this take, so they
    // are written now, while its undo step is the open one (starting REC on another lane opens
    // that lane's step at once). Capture is disarmed first so no later note joins them.
    processor.engine.recordLane.store (-1);
    for (int pass = 0; pass < 3 && processor.engine.captureFifo.getNumReady() > 0; ++pass)
        writeCapturedSteps();

    if (recSource >= 0)
        setWithinGesture (*processor.parameters[(size_t) recSource], fromNormalised (recSource, recStartValue));

    say ("REC  |  " + veta (recLane) + " WRITTEN  |  UNDO TAKES IT BACK");

    recLastStep = recLane = recSource = -1;
    recLastCounter = -1;
    processor.engine.recordLane.store (-1);
    processor.engine.recordRootNote.store (-1);

    // What REC wrote lands in REC's own step, not in whatever step opens next.
    processor.parameterState.copyState();
}

void VetaRec::recordVetaSteps (int lane)
{
    const bool inRange = lane >= 0 && lane < laneCount;

    if (recLane >= 0)
    {
        const int stopped = recLane;
        stop();
        if (! inRange || lane == stopped)
            return;
    }
    else if (! inRange)
    {
        return;
    }

    const auto destValue = processor.rawValues[(size_t) destOf (lane)]->load();
    const auto dest = std::isfinite (destValue) ? (int) juce::jlimit (-1.0f, 1000.0f, destValue) : 0;
    if (dest < 1)
    {
        say ("REC  |  " + veta (lane) + " GOES NOWHERE  |  PICK ITS DEST FIRST");
        return;
    }

    const auto& row = laneDestination (std::min (dest, numLaneDestinations - 1));
    const bool followsKnob = row.kind == LaneDestKind::parameter && row.index >= 0 && row.index < pidx::numParams;

    // AMP, PAN and a lane's AMOUNT are neither a knob to follow nor a pitch a note can give, so
    // REC would run and write nothing: say so instead of pretending to record.
    if (! followsKnob && ! isPitchDestination (row.kind))
    {
        say ("REC  |  " + veta (lane) + " CANNOT RECORD " + juce::String (row.name) + "  |  PICK A KNOB OR A PITCH");
        return;
    }

    openHistoryStep (processor.parameterState, processor.undoManager, "REC  " + veta (lane));
    recLane = lane;
    recLastStep = -1;
    recLastCounter = -1;

    if (std::abs (processor.rawValues[(size_t) amountOf (lane)]->load()) < 0.05f)
        setWithinGesture (*processor.parameters[(size_t) amountOf (lane)], 1.0f);

    if (followsKnob)
    {
        recSource = row.index;
        recStartValue = toNormalised (recSource, processor.rawValues[(size_t) recSource]->load());
        say ("REC  |  " + veta (lane) + "  |  TURN " + paramTable()[(size_t) recSource].name + ": IT WRITES THE STEPS IT PASSES");
    }
    else
    {
        recSource = -1;
        say ("REC  |  " + veta (lane) + "  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON");
    }

    processor.engine.recordLane.store (followsKnob ? -1 : lane);
    processor.engine.recordRootNote.store (-1);
}

void VetaRec::soundReplaced()
{
    if (recLane >= 0 && recSource >= 0)
        recStartValue = toNormalised (recSource, processor.rawValues[(size_t) recSource]->load());
}

void VetaRec::writeCapturedSteps()
{
    auto& engine = processor.engine;
    const int count = std::min (engine.captureFifo.getNumReady(), maxStepsPerTick);
    if (count <= 0)
        return;

    CapturedStep taken[maxStepsPerTick];
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    engine.captureFifo.prepareToRead (count, start1, size1, start2, size2);
    std::copy (engine.captureSteps + start1, engine.captureSteps + start1 + size1, taken);
    std::copy (engine.captureSteps + start2, engine.captureSteps + start2 + size2, taken + size1);
    engine.captureFifo.finishedRead (size1 + size2);

    // No tolerance and no transaction of their own: the writes join the open step, which is
    // REC's own while nothing else has opened one.
    for (int n = 0; n < size1 + size2; ++n)
    {
        const auto lane = juce::jlimit (0, laneCount - 1, taken[n].lane);
        const auto step = juce::jlimit (0, pidx::stepsPerLane - 1, taken[n].step);
        const auto value = taken[n].value;
        setWithinGesture (*processor.parameters[(size_t) stepOf (lane, step)], std::isfinite (value) ? value : 0.0f);
    }
}

void VetaRec::followSource()
{
    if (recLane < 0 || recSource < 0)
        return;

    EngineSnapshot snapshot;
    processor.engine.fillSnapshot (snapshot);
    if (! snapshot.lanesRunning)
        return;

    const auto lane = juce::jlimit (0, laneCount - 1, recLane);
    const auto now = toNormalised (recSource, processor.rawValues[(size_t) recSource]->load());
    const auto step = snapshot.laneStep[lane];
    const auto moved = std::abs (now - recStartValue);

    if (moved < 0.002f && step == recLastStep)
        return;

    const auto amount = processor.rawValues[(size_t) amountOf (lane)]->load();
    const auto divisor = std::abs (amount) > 0.05f ? amount : 1.0f;
    const auto v = juce::jlimit (0.0f, 1.0f, (now - recStartValue) / divisor);

    // At fast rates the play head passes several steps between two ticks: each of them takes
    // the value too, not only the one it is on now (at most a lane's length of them, so a song
    // that jumped on writes no more than one pass).
    const auto counter = snapshot.laneCounter[lane];
    const bool onFromLast = recLastCounter >= 0 && counter > recLastCounter && counter - recLastCounter <= pidx::stepsPerLane;
    // Read as the lanes read them, so the steps named are the ones they played.
    const auto direction = dsp::truncated (processor.rawValues[(size_t) pidx::laneRow (lane + 1, pidx::lane::direction)]->load());
    const auto length = dsp::choiceIn (processor.rawValues[(size_t) pidx::laneRow (lane + 1, pidx::lane::length)]->load(), 1, 32);

    if (moved >= 0.002f)
    {
        for (auto c = onFromLast ? recLastCounter + 1 : counter; c <= counter; ++c)
        {
            const auto passed = c == counter ? step : laneStepIndex (direction, c, length, lane);
            const auto target = stepOf (lane, juce::jlimit (0, pidx::stepsPerLane - 1, passed));
            if (std::abs (processor.rawValues[(size_t) target]->load() - v) > 0.0001f)
                setWithinGesture (*processor.parameters[(size_t) target], v);
        }
    }

    recLastStep = step;
    recLastCounter = counter >= 0 ? counter : -1;
}

} // namespace vyra
