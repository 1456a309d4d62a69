#pragma once
// Parsing XML that comes from outside (the MIDI map file, host state, preset files).
// The framework's parser recurses once per nesting level, so a hostile text of a few
// hundred thousand nested elements overflows the stack; these calls refuse such text
// before parsing. Message thread (they allocate).

#include <juce_core/juce_core.h>

#include <memory>

namespace vyra
{

/** Deeper nesting than this is refused; the program's own trees nest a few levels. */
inline constexpr int maxXmlNesting = 128;

/** True when no element of `text` lies deeper than `maxDepth` levels. Reads tags the way
    an XML parser tokenises them (quoted attribute values, comments, CDATA, declarations),
    so nesting cannot hide inside them. */
bool xmlNestingWithin (const juce::String& text, int maxDepth);

/** The document element of `text`, or nullptr when it does not parse, nests too deep or
    ends before the document element is closed (its end tag, or "/>", whole). */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text);

/** Files larger than this are refused unread: the program's own files are a few hundred
    kilobytes at most, and reading a huge one whole would take the memory of the host. */
inline constexpr juce::int64 maxXmlFileBytes = 32 * 1024 * 1024;

/** The document element of a file, or nullptr when it is missing, is no regular file (a FIFO
    would block the read until a writer comes, a device may never end), is larger than
    maxXmlFileBytes, or parseXmlSafely refuses its text. */
std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file);

} // namespace vyra
