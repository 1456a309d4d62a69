// The process call. The block is rendered in stretches that end where a parameter or
// transport event falls, so each change is heard from its own sample on, as the processor
// reads its parameters once per call. Note and MIDI events become the MIDI messages the VST3
// wrapper would hand the processor, at their offset inside the stretch. The host's output
// channels are rendered into directly; only a host that gives no usable stereo output gets
// the scratch buffer. Audio thread: nothing here locks or allocates.
#include "targets/clap/ClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vyra::clap
{

namespace
{
constexpr int allChannels = 16;
constexpr int midiMessageBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;

bool isStretchBoundary (std::uint16_t type) noexcept
{
    return type == clapEventParamValue || type == clapEventTransport;
}

bool isNoteOrMidi (std::uint16_t type) noexcept
{
    return type == clapEventNoteOn || type == clapEventNoteOff || type == clapEventNoteChoke
           || type == clapEventMidi;
}

/** Whether a stretch boundary follows event `from` at the same sample `time` (events that the
    process call moves up to `time` count as at it). */
bool boundaryFollowsAt (const clap_input_events& in, std::uint32_t from, std::uint32_t count, std::uint32_t time,
                        std::uint32_t frames) noexcept
{
    for (auto i = from + 1; i < count; ++i)
    {
        const auto* header = in.get (&in, i);
        if (header == nullptr || header->space_id != clapCoreEventSpaceId)
            continue;
        if (header->time > time && time < frames - 1)
            return false;
        if (isStretchBoundary (header->type))
            return true;
    }
    return false;
}

float** usableStereo (const clap_process& data) noexcept
{
    if (data.audio_outputs == nullptr || data.audio_outputs_count < 1)
        return nullptr;
    const auto& out = data.audio_outputs[0];
    if (out.channel_count != 2 || out.data32 == nullptr || out.data32[0] == nullptr || out.data32[1] == nullptr)
        return nullptr;
    return out.data32;
}

/** Copies a stretch rendered into `scratch` to whatever the host gave: mono gets the mix,
    further channels stay silent, double buffers are filled too. */
void copyToHost (const juce::AudioBuffer<float>& scratch, const clap_process& data, std::uint32_t start,
                 std::uint32_t length) noexcept
{
    if (data.audio_outputs == nullptr || data.audio_outputs_count < 1)
        return;

    const auto& out = data.audio_outputs[0];
    const auto* left = scratch.getReadPointer (0);
    const auto* right = scratch.getReadPointer (1);

    for (std::uint32_t ch = 0; ch < out.channel_count; ++ch)
    {
        for (std::uint32_t i = 0; i < length; ++i)
        {
            const float s = out.channel_count == 1 ? 0.5f * (left[i] + right[i])
                            : ch == 0              ? left[i]
                            : ch == 1              ? right[i]
                                                   : 0.0f;
            if (out.data32 != nullptr && out.data32[ch] != nullptr)
                out.data32[ch][start + i] = s;
            if (out.data64 != nullptr && out.data64[ch] != nullptr)
                out.data64[ch][start + i] = s;
        }
    }
}
} // namespace

clap_process_status Plugin::process (const clap_process* data)
{
    if (data == nullptr || processor == nullptr || ! active.load())
        return clapProcessError;

    const ThreadMark audioCall (audioCallThread);
    tellTailChange();

    const auto* in = data->in_events;
    const std::uint32_t eventCount = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
    const std::uint32_t frames = data->frames_count;

    playHead.startBlock (data->transport, sampleRate);
    midi.clear();
    midiBytes = 0;
    midiEnd = 0;
    messagesOfEventSent = 0;

    if (resetRequested.exchange (false))
    {
        const juce::uint8 allSoundOff[3] { 0xb0, 120, 0 };
        for (int ch = 0; ch < allChannels; ++ch)
        {
            juce::uint8 message[3] { (juce::uint8) (allSoundOff[0] | ch), allSoundOff[1], allSoundOff[2] };
            addMidiBytes (message, 3, 0);
        }
        heldNoteIds.fill (-1);
    }

    std::uint32_t position = 0;
    std::uint32_t next = 0;
    std::uint32_t previousTime = 0;
    std::uint32_t lookedAhead = std::numeric_limits<std::uint32_t>::max(); // the sample last looked ahead at
    bool boundaryAhead = false;

    while (position < frames)
    {
        auto end = std::min (frames, position + (std::uint32_t) maxBlock);

        for (; next < eventCount; ++next)
        {
            const auto* header = in->get (in, next);
            if (header == nullptr || header->space_id != clapCoreEventSpaceId)
                continue;

            // Events the host sends out of order or past the block play as soon as they can, and
            // never before an event listed earlier (the MIDI buffer orders by time alone, so a
            // note-off stamped before its note-on would leave the note hanging).
            const auto time = std::clamp (header->time, std::max (position, previousTime), frames - 1);
            previousTime = time;
            if (time >= end)
                break;

            if (isStretchBoundary (header->type))
            {
                if (time > position)
                {
                    end = time;
                    break;
                }
                if (header->type == clapEventTransport && header->size >= sizeof (clap_event_transport))
                    playHead.takeEvent (reinterpret_cast<const clap_event_transport&> (*header), time);
                else
                    applyParamEvent (*header);
            }
            else if (isNoteOrMidi (header->type))
            {
                // A parameter or transport change listed after the note at its sample starts the
                // next stretch there: the note goes with it, since this stretch ends before it.
                if (time > position)
                {
                    if (time != lookedAhead)
                    {
                        lookedAhead = time;
                        boundaryAhead = boundaryFollowsAt (*in, next, eventCount, time, frames);
                    }
                    if (boundaryAhead)
                    {
                        end = time;
                        break;
                    }
                }

                // A full MIDI buffer ends the stretch here; the rest of the events start the next.
                // At the stretch's first sample that would leave no room, so what fits goes now
                // and the rest of the burst (note-offs to every channel, say) one sample later.
                // Where messages of this sample are in already, the stretch takes the sample
                // too: ended before it, it would drop them.
                if (! addNoteEvent (*header, (int) (time - position), time == position))
                {
                    end = std::min (frames, std::max ({ time, position + 1, position + (std::uint32_t) midiEnd }));
                    break;
                }
            }
        }

        render (*data, position, end - position);
        position = end;
    }

    // A call of no samples (hosts make them to hand over events) still moves the parameters,
    // and its notes go to the processor as a block of no samples, which holds them for the next
    // block that has samples: dropped, a note-off among them would leave its note hanging.
    for (; next < eventCount; ++next)
    {
        const auto* header = in->get (in, next);
        if (header == nullptr || header->space_id != clapCoreEventSpaceId)
            continue;
        if (! isNoteOrMidi (header->type))
        {
            applyParamEvent (*header);
            continue;
        }
        // A full buffer goes on ahead, and what is left of the event follows it.
        while (! addNoteEvent (*header, 0, true) && ! midi.isEmpty())
            render (*data, 0, 0);
    }
    if (! midi.isEmpty())
        render (*data, 0, 0);

    if (data->audio_outputs != nullptr && data->audio_outputs_count >= 1)
        data->audio_outputs[0].constant_mask = 0;

    sendPendingParams (data->out_events);
    return clapProcessContinue;
}

void Plugin::render (const clap_process& data, std::uint32_t start, std::uint32_t length)
{
    playHead.moveTo (start);

    if (auto** channels = usableStereo (data))
    {
        juce::AudioBuffer<float> output (channels, 2, (int) start, (int) length);
        processor->processBlock (output, midi);
    }
    else
    {
        juce::AudioBuffer<float> output (scratch.getArrayOfWritePointers(), 2, 0, (int) length);
        processor->processBlock (output, midi);
        copyToHost (scratch, data, start, length);
    }

    midi.clear();
    midiBytes = 0;
    midiEnd = 0;
}

bool Plugin::addMidiBytes (const std::uint8_t* bytes, int size, int offset)
{
    // MidiBuffer stores a time stamp and a length with every message.
    const int needed = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + size;
    if (midiBytes + needed > midiCapacityBytes)
        return false;

    midi.addEvent (bytes, size, offset);
    midiBytes += needed;
    midiEnd = std::max (midiEnd, offset + 1);
    return true;
}

bool Plugin::addNoteEvent (const clap_event_header& header, int offset, bool inPart)
{
    if (header.type == clapEventMidi)
    {
        if (header.size < sizeof (clap_event_midi))
            return true;
        const auto& event = reinterpret_cast<const clap_event_midi&> (header);
        const auto status = event.data[0];
        if (event.port_index != 0 || status < 0x80 || status == 0xf0 || status == 0xf7)
            return true; // another port, running status or a stray system-exclusive byte
        const int size = juce::MidiMessage::getMessageLengthFromFirstByte (status);
        if (! addMidiBytes (event.data, juce::jlimit (1, 3, size), offset))
            return false;
        // A key the MIDI starts or ends no longer belongs to a note id.
        if ((status & 0xe0) == 0x80 && event.data[1] < noteKeys)
            heldNoteIds[(size_t) ((status & 0x0f) * noteKeys + event.data[1])] = -1;
        return true;
    }

    if (header.size < sizeof (clap_event_note))
        return true;

    const auto& note = reinterpret_cast<const clap_event_note&> (header);
    if (note.port_index > 0 || note.channel < -1 || note.channel >= allChannels || note.key < -1 || note.key > 127)
        return true;

    const double velocity = std::isfinite (note.velocity) ? juce::jlimit (0.0, 1.0, note.velocity) : 0.0;
    const auto velocityByte = (juce::uint8) std::lround (velocity * 127.0);

    if (header.type == clapEventNoteOn)
    {
        if (note.key < 0)
            return true;
        // A CLAP note-on is a note-on whatever its velocity; MIDI velocity 0 would end it.
        const int channel = juce::jmax (0, (int) note.channel);
        const juce::uint8 message[3] { (juce::uint8) (0x90 | channel), (juce::uint8) note.key,
                                       juce::jmax ((juce::uint8) 1, velocityByte) };
        if (! addMidiBytes (message, 3, offset))
            return false;
        heldNoteIds[(size_t) (channel * noteKeys + note.key)] = note.note_id >= 0 ? note.note_id : -1;
        return true;
    }

    // Note off and choke; -1 matches every channel and every key. A choke is the MIDI that
    // silences at once: all sound off, or a release with no velocity for one key.
    const bool choke = header.type == clapEventNoteChoke;
    if (note.key < 0 && note.note_id >= 0)
        return endNotesById (note, choke ? 0 : velocityByte, offset, inPart);

    const int firstChannel = note.channel < 0 ? 0 : note.channel;
    const int count = note.channel < 0 ? allChannels : 1;
    const int needed = count * midiMessageBytes;
    if (! inPart && midiBytes + needed > midiCapacityBytes)
        return false;

    for (int m = messagesOfEventSent; m < count; ++m)
    {
        const int ch = firstChannel + m;
        juce::uint8 message[3];
        if (note.key < 0)
        {
            message[0] = (juce::uint8) (0xb0 | ch);
            message[1] = choke ? 120 : 123;
            message[2] = 0;
        }
        else
        {
            message[0] = (juce::uint8) (0x80 | ch);
            message[1] = (juce::uint8) note.key;
            message[2] = choke ? 0 : velocityByte;
        }
        if (! addMidiBytes (message, 3, offset))
        {
            messagesOfEventSent = m;
            return false;
        }
        if (note.key < 0)
            std::fill_n (heldNoteIds.begin() + ch * noteKeys, noteKeys, -1);
        else
            heldNoteIds[(size_t) (ch * noteKeys + note.key)] = -1;
    }
    messagesOfEventSent = 0;
    return true;
}

bool Plugin::endNotesById (const clap_event_note& note, std::uint8_t velocity, int offset, bool inPart)
{
    const int firstChannel = note.channel < 0 ? 0 : note.channel;
    const int lastChannel = note.channel < 0 ? noteChannels - 1 : note.channel;
    const auto begin = heldNoteIds.begin() + firstChannel * noteKeys;
    const auto end = heldNoteIds.begin() + (lastChannel + 1) * noteKeys;

    const auto matches = (int) std::count (begin, end, note.note_id);
    if (! inPart && midiBytes + matches * midiMessageBytes > midiCapacityBytes)
        return false;

    // Each key's id is forgotten once its note-off is in the buffer, so a call that goes on
    // from a full buffer finds only the keys still to end.
    for (auto slot = begin; slot != end; ++slot)
    {
        if (*slot != note.note_id)
            continue;
        const auto index = (int) (slot - heldNoteIds.begin());
        const juce::uint8 message[3] { (juce::uint8) (0x80 | (index / noteKeys)), (juce::uint8) (index % noteKeys), velocity };
        if (! addMidiBytes (message, 3, offset))
            return false;
        *slot = -1;
    }
    return true;
}

} // namespace vyra::clap
