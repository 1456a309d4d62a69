// The processor's side of the four winds: the rack operations that compile programs for them
// (message thread), and what the audio callback does for them in every 64-sample sub-block.
//
// How a sub-block of the winds runs: the block's 227 rows (filled once per callback, with the
// winds' own ECHO, SPACE, WIDTH, OUT and VAIVÉN held neutral) are restored and THE TALVEN's lane
// offsets of the previous sub-block laid over them; the engine gets the tempo and, while a host
// plays, the song position; it then takes the newest compiled program if the program lock is
// free, prepares each wind, plays the sub-block's MIDI and renders its voices in steps of 16
// samples into windsOut; the bus blocks DC and clips softly; last, the display record is
// refreshed when its lock is free. THE TALVEN's output chain then adds windsOut after its own
// level stage, so the winds pass through ECHO, SPACE, WIDTH and OUT there and only there.
#include "processor/VyraCorvessaProcessor.h"

#include "rack/RackProgram.h"

void VyraCorvessaProcessor::setRack (const vyra::tessarin::Rack& newRack)
{
    rack = newRack;
    compileRack();

    // The editor is the message thread's: a host's restore on a thread of its own tells it when
    // that thread next turns, not from here.
    if (const auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages == nullptr || ! messages->isThisTheMessageThread())
        rackNotice.triggerAsyncUpdate();
    else if (onRackChanged)
        onRackChanged();
}

void VyraCorvessaProcessor::RackNotice::handleAsyncUpdate()
{
    if (processor.onRackChanged)
        processor.onRackChanged();
}

void VyraCorvessaProcessor::compileRack()
{
    winds.programs.publish (vyra::tessarin::compileRackProgram (rack, sampleCache));
}

void VyraCorvessaProcessor::copyWindsDisplay (vyra::WindsDisplay& into)
{
    windsDisplay.access ([&into] (const vyra::WindsDisplay& shown) { into = shown; });
}

void VyraCorvessaProcessor::setIdleWorkSkipped (bool skipped) noexcept
{
    idleWorkSkipped = skipped;
    engine.skipIdleWork = partner.skipIdleWork = winds.skipIdleWork = windsBus.skipIdleWork = skipped;
}

void VyraCorvessaProcessor::renderWinds (int length, double tempo, bool followSong, double ppq) noexcept
{
    jassert (length > 0 && length <= (int) windsOut.left.size());

    if (! windRowsOffset || engine.windOffsetChanges != windOffsetsApplied || ! idleWorkSkipped)
    {
        vyra::applyWindLaneOffsets (blockWindRows, windRows, windLaneTargets, engine.modulationOffset);
        windOffsetsApplied = engine.windOffsetChanges;
        windRowsOffset = true;
    }

    winds.params = windRows.data();
    winds.beatsPerSample = tempo / 60.0 / winds.rate;

    if (followSong)
        winds.followSong (ppq);

    winds.renderSubBlock (windsMidi, 0, length, windsOut.left.data(), windsOut.right.data());
    windsBus.process (windsOut.left.data(), windsOut.right.data(), length);
    winds.stepBeat = winds.songBeat;

    windsDisplay.tryAccess ([this, tempo] (vyra::WindsDisplay& shown) { vyra::fillWindsDisplay (shown, winds, windsBus, tempo); });
}
