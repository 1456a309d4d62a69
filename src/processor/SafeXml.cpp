#include "processor/SafeXml.h"

#include <cstring>

#include <sys/stat.h>

namespace vyra
{

namespace
{
using Ptr = juce::String::CharPointerType;

bool startsWith (Ptr p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (*p != (juce::juce_wchar) (unsigned char) *prefix)
            return false;
    return true;
}

// Moves p past the first occurrence of `end`, or to the end of the text.
void skipPast (Ptr& p, const char* end)
{
    while (! p.isEmpty())
    {
        if (startsWith (p, end))
        {
            p += (int) std::strlen (end);
            return;
        }
        ++p;
    }
}

// Moves p past the '>' that closes the tag p is in, honouring quoted values. Returns true
// when the tag closes itself ("/>").
bool skipTag (Ptr& p)
{
    juce::juce_wchar quote = 0, previous = 0;
    while (! p.isEmpty())
    {
        const auto c = *p;
        ++p;
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            return previous == '/';
        }
        previous = c;
    }
    return false;
}
} // namespace

bool xmlNestingWithin (const juce::String& text, int maxDepth)
{
    int depth = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
            skipPast (p, "-->");
        else if (startsWith (p, "<![CDATA["))
            skipPast (p, "]]>");
        else if (startsWith (p, "<?") || startsWith (p, "<!"))
            skipPast (p, ">");
        else if (startsWith (p, "</"))
        {
            skipPast (p, ">");
            depth = juce::jmax (0, depth - 1);
        }
        else
        {
            ++p;
            if (++depth > maxDepth)
                return false;
            if (skipTag (p))
                --depth;
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text)
{
    if (! xmlNestingWithin (text, maxXmlNesting))
        return {};
    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file)
{
    // Asked of the file itself (through a link), before anything opens it.
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
        || (juce::int64) info.st_size > maxXmlFileBytes)
        return {};

    // Read through a bounded stream too: the file may grow between the look and the read.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    juce::MemoryBlock bytes;
    if (in.readIntoMemoryBlock (bytes, (ssize_t) maxXmlFileBytes + 1) > (size_t) maxXmlFileBytes)
        return {};
    return parseXmlSafely (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
}

} // namespace vyra
