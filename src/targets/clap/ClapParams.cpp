// The params extension: the processor's parameters in their own order, each with id = its
// index, plain values through its own range, the instrument's value texts; host values applied
// as the VST3 wrapper applies them; changes the instrument makes by itself reported back.
#include "targets/clap/ClapPlugin.h"

#include <cmath>
#include <cstring>

namespace vyra::clap
{

namespace
{
// As much text as the VST3 wrapper asks a parameter for, so both formats show the same.
constexpr int valueTextLength = 128;

// An unchanged value returns early, so listeners are not called for nothing. Otherwise they are
// told explicitly, because setValue alone does not notify them; the plug-in is one of those
// listeners and hears its own change through noteParameterChange.
void setValueAndNotify (juce::AudioProcessorParameter& parameter, float normalised)
{
    if (parameter.getValue() == normalised)
        return;
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}

void copyText (const juce::String& text, char* buffer, std::size_t capacity)
{
    // Truncates at a character boundary and always ends the text.
    text.copyToUTF8 (buffer, capacity);
}
} // namespace

// A parameter without a range has no other scale, so its plain value is the normalised one.
double Plugin::Param::toPlain (float normalised) const
{
    return ranged != nullptr ? (double) ranged->convertFrom0to1 (normalised) : (double) normalised;
}

// Clamps first, so the range never converts a value outside itself: with a range of 20 to 20000, a
// plain 25000 is treated as 20000. Callers must rule out NaN and infinities beforehand.
float Plugin::Param::toNormalised (double plain) const
{
    const auto clamped = (float) juce::jlimit (minimum, maximum, plain);
    return ranged != nullptr ? ranged->convertTo0to1 (clamped) : clamped;
}

// Runs in init after the processor exists and before the plug-in starts listening to it, so no
// change notice can meet a half-built list.
void Plugin::buildParams()
{
    const auto& all = processor->getParameters();
    params.clear();
    params.reserve ((size_t) all.size());

    for (auto* parameter : all)
    {
        Param p;
        p.parameter = parameter;
        p.ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (p.ranged != nullptr)
        {
            const auto& range = p.ranged->getNormalisableRange();
            p.minimum = range.start;
            p.maximum = range.end;
        }
        // Has to follow the assignment of ranged, which toPlain uses to convert the default.
        p.defaultValue = p.toPlain (parameter->getDefaultValue());

        if (parameter->isAutomatable())
            p.flags |= clapParamIsAutomatable;
        // Choices are stepped and also marked as an enumeration; whole numbers and switches are
        // only stepped.
        if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
            p.flags |= clapParamIsStepped | clapParamIsEnum;
        else if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr
                 || dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
            p.flags |= clapParamIsStepped;

        params.push_back (p);
    }

    // Atomics cannot be copied or moved, which a growing vector would need, so they live in a
    // plain array. It has one entry per parameter, so an index valid for params is valid here too.
    pendingParams = std::make_unique<std::atomic<std::uint8_t>[]> (params.size());
    for (size_t i = 0; i < params.size(); ++i)
        pendingParams[i].store (0);
}

// The id is the position in params, and being unsigned it needs only the upper check. The pointer
// leads into the vector and holds until buildParams runs again.
const Plugin::Param* Plugin::paramFor (clap_id id) const noexcept
{
    return id < params.size() ? &params[id] : nullptr;
}

std::uint32_t Plugin::paramCount() const noexcept
{
    return (std::uint32_t) params.size();
}

bool Plugin::paramInfo (std::uint32_t index, clap_param_info* info) const
{
    const auto* p = paramFor (index);
    if (p == nullptr || info == nullptr)
        return false;

    *info = {};
    info->id = index;
    info->flags = p->flags;
    // No cookie is offered, because applyParamEvent finds the parameter by its id alone.
    info->cookie = nullptr;
    copyText (p->parameter->getName ((int) clapNameSize - 1), info->name, clapNameSize);
    info->min_value = p->minimum;
    info->max_value = p->maximum;
    info->default_value = p->defaultValue;
    return true;
}

bool Plugin::paramValue (clap_id id, double* value) const
{
    const auto* p = paramFor (id);
    if (p == nullptr || value == nullptr)
        return false;
    *value = p->toPlain (p->parameter->getValue());
    return true;
}

// Non-finite values are refused before toNormalised clamps. A finite value outside the range
// yields the text of the nearest end.
bool Plugin::paramValueToText (clap_id id, double value, char* buffer, std::uint32_t capacity) const
{
    const auto* p = paramFor (id);
    if (p == nullptr || buffer == nullptr || capacity == 0 || ! std::isfinite (value))
        return false;
    copyText (p->parameter->getText (p->toNormalised (value), valueTextLength), buffer, capacity);
    return true;
}

bool Plugin::paramTextToValue (clap_id id, const char* text, double* value) const
{
    const auto* p = paramFor (id);
    if (p == nullptr || text == nullptr || value == nullptr)
        return false;
    // Typed text that is longer than any value reads, or is no UTF-8, has no value. Text that is
    // no UTF-8 would otherwise be read past its end: a lead byte promises characters not there.
    constexpr std::size_t longestTypedText = 1024;
    // Reads at most 1024 bytes, so text without an end is not followed further. A result of 1024
    // means no terminator was found, which makes 1023 bytes the longest text accepted.
    const auto bytes = ::strnlen (text, longestTypedText);
    if (bytes == longestTypedText || ! juce::CharPointer_UTF8::isValidString (text, (int) bytes))
        return false;
    const auto plain = p->toPlain (p->parameter->getValueForText (juce::String::fromUTF8 (text, (int) bytes)));
    if (! std::isfinite (plain))
        return false;
    *value = plain;
    return true;
}

void Plugin::applyParamEvent (const clap_event_header& header)
{
    // The size is checked before the cast below, because a shorter event would be read past its
    // end.
    if (header.type != clapEventParamValue || header.size < sizeof (clap_event_param_value))
        return;

    const auto& event = reinterpret_cast<const clap_event_param_value&> (header);
    const auto* p = paramFor (event.param_id);
    if (p == nullptr || ! std::isfinite (event.value))
        return;

    // Marks this thread while the host's value is applied, with a separate mark for audio calls
    // and main-thread calls. The listener call made by setValueAndNotify then finds
    // isApplyingHostValues true, so the host's own value is not queued to be sent back to it.
    const ThreadMark fromHost (isCallingThread (audioCallThread) ? hostValuesAudioThread : hostValuesMainThread);
    setValueAndNotify (*p->parameter, p->toNormalised (event.value));
}

// Takes one of two paths: without a lock while active, under the message-manager lock otherwise.
// Both apply the host's events first and then send, so a pending value goes out as it stands after
// them.
void Plugin::flush (const clap_input_events* in, const clap_output_events* out)
{
    if (processor == nullptr)
        return;

    const auto apply = [&] {
        const auto count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
        // Events of other spaces are skipped, since a type number means something only within its
        // own space.
        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto* header = in->get (in, i); header != nullptr && header->space_id == clapCoreEventSpaceId)
                applyParamEvent (*header);
    };

    if (active.load())
    {
        // The audio thread's turn: no lock, no allocation.
        const ThreadMark audioCall (audioCallThread);
        apply();
        sendPendingParams (out);
        return;
    }

    const juce::MessageManagerLock lock;
    apply();
    sendPendingParams (out);
}

//==============================================================================
// The instrument's own changes, reported to the host

void Plugin::noteParameterChange (int index, std::uint8_t bits)
{
    // Drops changes that come from the host itself, and indices outside the list; an index can be
    // negative, so that is tested before the cast to unsigned.
    if (isApplyingHostValues() || index < 0 || (size_t) index >= params.size() || pendingParams == nullptr)
        return;

    // The bits go in before the flag. The other way round, sendPendingParams could clear the flag,
    // find no bits and leave, and the change would then wait without a flag to announce it.
    pendingParams[(size_t) index].fetch_or (bits);
    anyPendingParams = true;
    requestParamFlush();
}

void Plugin::sendPendingParams (const clap_output_events* out)
{
    // The flag is cleared before the scan, so a change that arrives during it raises the flag
    // again and is picked up by the next call.
    if (! anyPendingParams.exchange (false))
        return;

    const bool canPush = out != nullptr && out->try_push != nullptr;
    bool keptBack = false;

    for (size_t i = 0; i < params.size(); ++i)
    {
        // Taking and clearing the bits is one step, so a bit set by another thread is either taken
        // now or left for later. Several changes to one parameter between two calls merge into one
        // value event.
        const auto bits = pendingParams[i].exchange (0);
        if (bits == 0)
            continue;

        const auto id = (clap_id) i;
        const auto push = [&] (std::uint16_t type) -> bool {
            if (! canPush)
                return false;
            clap_event_param_gesture gesture {};
            gesture.header = { sizeof (gesture), 0, clapCoreEventSpaceId, type, clapEventIsLive };
            gesture.param_id = id;
            return out->try_push (out, &gesture.header);
        };

        std::uint8_t failed = 0;
        // Begin, value and end are pushed in that order, so a whole gesture waiting here reaches
        // the host with its value inside it.
        if ((bits & pendingBegin) != 0 && ! push (clapEventParamGestureBegin))
            failed |= pendingBegin;

        if ((bits & pendingValue) != 0)
        {
            clap_event_param_value value {};
            value.header = { sizeof (value), 0, clapCoreEventSpaceId, clapEventParamValue, clapEventIsLive };
            value.param_id = id;
            // In CLAP, -1 matches everything, so the value applies to the parameter as a whole and
            // not to one note, port, channel or key.
            value.note_id = -1;
            value.port_index = value.channel = value.key = -1;
            // Read at the time of sending, not when the change was noted, so the host gets the
            // latest value.
            value.value = params[i].toPlain (params[i].parameter->getValue());
            if (! canPush || ! out->try_push (out, &value.header))
                failed |= pendingValue;
        }

        if ((bits & pendingEnd) != 0 && ! push (clapEventParamGestureEnd))
            failed |= pendingEnd;

        // What the host could not take now goes out with the next call.
        if (failed != 0)
        {
            // Adds the refused bits instead of storing them, which would wipe out bits another
            // thread has set since the exchange above. If only the value was refused, only the
            // value is kept.
            pendingParams[i].fetch_or (failed);
            keptBack = true;
        }
    }

    // Raised once after the scan; without it the bits put back would be ignored until some new
    // change set the flag.
    if (keptBack)
        anyPendingParams = true;
}

} // namespace vyra::clap
