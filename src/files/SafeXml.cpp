#include "files/SafeXml.h"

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

// Moves p past the first occurrence of `end`, or to the end of the text. False when the text
// ended first.
bool skipPast (Ptr& p, const char* end)
{
    while (! p.isEmpty())
    {
        if (startsWith (p, end))
        {
            p += (int) std::strlen (end);
            return true;
        }
        ++p;
    }
    return false;
}

enum class TagEnd
{
    open,       // "...>": its content follows
    selfClosed, // ".../>"
    cutOff      // the text ended inside the tag
};

// Moves p past the '>' that closes the tag p is in, honouring quoted values.
TagEnd skipTag (Ptr& p)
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
            return previous == '/' ? TagEnd::selfClosed : TagEnd::open;
        }
        previous = c;
    }
    return TagEnd::cutOff;
}

struct XmlShape
{
    bool withinDepth = true;
    bool rootClosed = false; // the first element's end tag (or its "/>") is there, whole
};

XmlShape scanXml (const juce::String& text, int maxDepth)
{
    XmlShape shape;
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
            const bool whole = skipPast (p, ">");
            if (depth == 1 && whole)
                shape.rootClosed = true;
            depth = juce::jmax (0, depth - 1);
        }
        else
        {
            ++p;
            if (++depth > maxDepth)
                return { false, shape.rootClosed };
            if (const auto end = skipTag (p); end == TagEnd::selfClosed)
            {
                if (depth == 1)
                    shape.rootClosed = true;
                --depth;
            }
        }
    }
    return shape;
}
} // namespace

bool xmlNestingWithin (const juce::String& text, int maxDepth)
{
    return scanXml (text, maxDepth).withinDepth;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text)
{
    // The framework's parser takes a text cut off inside the root's opening tag as a whole
    // element with no children: a state or preset cut there would load as a sound of defaults.
    if (const auto shape = scanXml (text, maxXmlNesting); ! shape.withinDepth || ! shape.rootClosed)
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
