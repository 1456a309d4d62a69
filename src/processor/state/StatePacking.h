#pragma once
// The bytes a host stores for the instrument: "VC2!", the XML text's length (32-bit, little
// endian), the XML text in UTF-8 with the writer's usual header and line ends, one zero byte.
// Message thread.

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <memory>

namespace vyra
{

/** The root type of the instrument's own state tree (and of its preset files). */
inline constexpr const char* stateRootType = "VYRA_CORVESSA";

/** The longest state text read; a longer one is refused unread. The fullest state the
    instrument can write (the sound and its eight variations each with 32 modules a wind, every
    knob on every MORPH group and more cables than anyone patches, seven shores, a link on every
    controller) is about 14 MB; a real one with eight variations and seven shores about 170 KB.
    Reading a state costs the message thread 0.1 to 0.2 s a megabyte, so this also bounds how
    long a hostile one can hold it. */
inline constexpr int maxStateTextBytes = 16 * 1024 * 1024;

/** The parts of a host state besides the parameter values; a state holding none of them and
    no parameter value holds nothing to load. */
inline constexpr std::initializer_list<const char*> statePartTypes { "RACK", "VARIATIONS", "MIDI_MAP", "MIDI_SETTINGS", "VAIVEN", "PAD" };

/** Replaces `destination` with the packed XML of `xml`. */
void packStateXml (const juce::XmlElement& xml, juce::MemoryBlock& destination);

/** The XML of a stored block, or nullptr when the block is shorter than 9 bytes, has another
    magic, gives a length below 1, holds more than maxStateTextBytes of text, or holds text that
    does not parse (or nests too deep). */
std::unique_ptr<juce::XmlElement> unpackStateXml (const void* data, int sizeInBytes);

} // namespace vyra
