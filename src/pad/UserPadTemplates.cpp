#include "pad/UserPadTemplates.h"

#include "files/SafeXml.h"
#include "files/UserFileWriting.h"
#include "pad/PadEngine.h"

#include <sys/stat.h>

namespace vyra::pad
{

namespace
{
const juce::String unreadableText ("PAD  |  THE TEMPLATE FILE CANNOT BE READ  |  IT WAS LEFT AS IT WAS");
const juce::String unwritableText ("PAD  |  THE TEMPLATE FILE CANNOT BE WRITTEN");

// Longer than any blank file a text editor leaves: a larger file that gave no document is not
// read again to look for text.
constexpr off_t maxBlankBytes = 4096;

juce::String numbered (const char* letter, int n)
{
    return juce::String (letter) + juce::String (n);
}

PadTemplate templateFrom (const juce::XmlElement& e)
{
    PadTemplate t;
    t.name = e.getStringAttribute ("name");
    t.corners = e.getBoolAttribute ("corners", false);
    for (int i = 0; i < 4; ++i)
    {
        t.t[(size_t) i] = e.getStringAttribute (numbered ("t", i));
        t.c[(size_t) i] = e.getStringAttribute (numbered ("c", i));
        t.d[(size_t) i] = e.getBoolAttribute (numbered ("d", i), false);
    }
    return t;
}
} // namespace

UserPadTemplateFile readUserPadTemplateFile (const juce::File& file)
{
    UserPadTemplateFile result;
    if (! file.exists())
        return result;

    // Read as any file from outside is: regular files only (opening a FIFO would block the
    // editor until a writer came), bounded in size and nesting.
    const auto xml = parseXmlFileSafely (file);
    if (xml == nullptr)
    {
        // An empty file holds nothing to lose, nor does one a text editor emptied (a line end,
        // a byte order mark); anything else that gave no document may.
        struct stat info
        {
        };
        const bool regular = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
        result.readable = regular && (info.st_size == 0 || (info.st_size <= maxBlankBytes && file.loadFileAsString().trim().isEmpty()));
        return result;
    }

    // Elements only: text between them (a note, a CDATA section) names no template.
    for (const auto* child : xml->getChildIterator())
        if (! child->isTextElement())
            result.templates.push_back (templateFrom (*child));

    return result;
}

juce::Result writeUserPadTemplateFile (const juce::File& file, const std::vector<PadTemplate>& list)
{
    if (! readUserPadTemplateFile (file).readable)
        return juce::Result::fail (unreadableText);

    juce::XmlElement root ("PADTEMPLATES");
    for (const auto& t : list)
    {
        auto* e = root.createNewChildElement ("TEMPLATE");
        e->setAttribute ("name", t.name);
        e->setAttribute ("corners", t.corners ? 1 : 0);
        for (int i = 0; i < 4; ++i)
        {
            e->setAttribute (numbered ("t", i), t.t[(size_t) i]);
            e->setAttribute (numbered ("c", i), t.c[(size_t) i]);
            e->setAttribute (numbered ("d", i), t.d[(size_t) i] ? 1 : 0);
        }
    }

    // A failed write leaves the old file whole.
    if (! writeUserXmlFile (root, file))
        return juce::Result::fail (unwritableText);

    return juce::Result::ok();
}

std::vector<PadTemplate> readUserPadTemplates (const Engine& engine)
{
    return readUserPadTemplateFile (engine.setup.userTemplateFile).templates;
}

juce::Result writeUserPadTemplates (const Engine& engine, const std::vector<PadTemplate>& list)
{
    return writeUserPadTemplateFile (engine.setup.userTemplateFile, list);
}

} // namespace vyra::pad
