#include "processor/state/StatePacking.h"

#include "files/SafeXml.h"

#include <cstring>

namespace vyra
{

namespace
{
constexpr char magic[4] = { 'V', 'C', '2', '!' };
}

void packStateXml (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    const auto text = xml.toString(); // default header, line wrap 60, "\r\n"
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.write (magic, 4);
    out.writeInt ((int) length); // little endian
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> unpackStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, magic, 4) != 0)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length < 1)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto textBytes = juce::jmin (length, sizeInBytes - 8);
    if (textBytes > maxStateTextBytes)
        return {};
    // The instrument writes UTF-8. Other bytes would reach the parser as a string whose lead
    // bytes promise characters past its end, and it would read them there: unreadable.
    const auto bytes = (int) ::strnlen (text, (size_t) textBytes);
    if (! juce::CharPointer_UTF8::isValidString (text, bytes))
        return {};
    return parseXmlSafely (juce::String::fromUTF8 (text, bytes));
}

} // namespace vyra
