// "Pad Templates.xml": what is written, what is read back, and that a file which cannot be
// read is never written over.
#include "PadTestRig.h"

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace vyra;
using namespace vyra::pad;

namespace
{
struct TemplateFolder
{
    TemplateFolder() { folder.createDirectory(); }
    ~TemplateFolder() { folder.deleteRecursively(); }

    juce::File file() const { return folder.getChildFile ("Pad Templates.xml"); }

    const juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("vyra-pad-templates", {}, false) };
};

std::vector<PadTemplate> twoTemplates()
{
    PadTemplate mine;
    mine.name = "MINE";
    mine.corners = true;
    mine.t = { "cutoff", "", "heat", "nonsense" }; // ids are kept whether or not they name a target
    mine.c = { "bits", "escoria", "", "spread" };
    mine.d = { true, false, true, false };
    return { makeBuiltInPadTemplates()[1], mine };
}

const juce::String unreadable ("PAD  |  THE TEMPLATE FILE CANNOT BE READ  |  IT WAS LEFT AS IT WAS");
const juce::String unwritable ("PAD  |  THE TEMPLATE FILE CANNOT BE WRITTEN");
} // namespace

TEST (UserPadTemplates, WrittenAndReadBack)
{
    TemplateFolder where;
    const auto file = where.folder.getChildFile ("new/deeper/Pad Templates.xml"); // folders are made

    EXPECT_TRUE (readUserPadTemplateFile (file).readable); // a missing file holds none
    EXPECT_TRUE (readUserPadTemplateFile (file).templates.empty());

    const auto list = twoTemplates();
    ASSERT_TRUE (writeUserPadTemplateFile (file, list).wasOk());
    const auto back = readUserPadTemplateFile (file);
    EXPECT_TRUE (back.readable);
    EXPECT_EQ (back.templates, list);

    // The file's form: the framework's header, "\r\n" line ends, "name" first and "d3" last,
    // booleans as "1" and "0".
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PADTEMPLATES");
    const auto* second = xml->getChildElement (1);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getTagName(), "TEMPLATE");
    ASSERT_EQ (second->getNumAttributes(), 14);
    const char* order[] { "name", "corners", "t0", "c0", "d0", "t1", "c1", "d1", "t2", "c2", "d2", "t3", "c3", "d3" };
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (second->getAttributeName (i), order[i]);
    EXPECT_EQ (second->getStringAttribute ("corners"), "1");
    EXPECT_EQ (second->getStringAttribute ("d0"), "1");
    EXPECT_EQ (second->getStringAttribute ("d3"), "0");

    // An empty list is written as an empty file of templates.
    ASSERT_TRUE (writeUserPadTemplateFile (file, {}).wasOk());
    EXPECT_TRUE (readUserPadTemplateFile (file).templates.empty());
}

TEST (UserPadTemplates, HandWrittenFilesAreReadLeniently)
{
    TemplateFolder where;
    where.file().replaceWithText ("<SOMETHING>\n"
                                  "  <TEMPLATE name=\"A\" corners=\"yes\" c0=\"cutoff\" d0=\" true\"/>\n"
                                  "  <OTHER name=\"B\" corners=\"no\" t0=\"heat\"/>\n"
                                  "  <TEMPLATE/>\n"
                                  "</SOMETHING>\n");
    const auto read = readUserPadTemplateFile (where.file());
    EXPECT_TRUE (read.readable);
    ASSERT_EQ (read.templates.size(), 3u); // every child, whatever the tags

    EXPECT_EQ (read.templates[0].name, "A");
    EXPECT_TRUE (read.templates[0].corners);
    EXPECT_EQ (read.templates[0].c[0], "cutoff");
    EXPECT_TRUE (read.templates[0].d[0]);
    EXPECT_FALSE (read.templates[0].d[1]); // a missing direction pushes up
    EXPECT_FALSE (read.templates[1].corners);
    EXPECT_EQ (read.templates[1].t[0], "heat");
    EXPECT_EQ (read.templates[2], PadTemplate {});
}

TEST (UserPadTemplates, TextBetweenTheElementsIsNoTemplate)
{
    // A note typed into the file by hand, or a CDATA section, is text, not a template: it must
    // not turn into a nameless template in the menu, nor into one in the file on the next save.
    TemplateFolder where;
    where.file().replaceWithText ("<PADTEMPLATES>my notes<TEMPLATE name=\"A\"/><![CDATA[more]]>"
                                  "<TEMPLATE name=\"B\"/>trailing</PADTEMPLATES>");
    const auto read = readUserPadTemplateFile (where.file());
    EXPECT_TRUE (read.readable);
    ASSERT_EQ (read.templates.size(), 2u);
    EXPECT_EQ (read.templates[0].name, "A");
    EXPECT_EQ (read.templates[1].name, "B");
}

TEST (UserPadTemplates, AFileThatCannotBeReadIsNeverWrittenOver)
{
    juce::String deep;
    for (int i = 0; i < 1000; ++i)
        deep << "<a>";

    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    } cases[] = {
        { "not XML", [] (const juce::File& f) { f.replaceWithText ("<PADTEMPLATES><TEMPLATE name=\"KEEP ME\""); } },
        { "nested too deep", [&] (const juce::File& f) { f.replaceWithText ("<PADTEMPLATES>" + deep); } },
        { "a folder in its place", [] (const juce::File& f) { f.getChildFile ("inside").create(); } },
    };

    for (const auto& c : cases)
    {
        TemplateFolder where;
        const auto file = where.file();
        c.make (file);
        const auto before = file.existsAsFile() ? file.loadFileAsString() : juce::String();

        const auto read = readUserPadTemplateFile (file);
        EXPECT_FALSE (read.readable) << c.what;
        EXPECT_TRUE (read.templates.empty()) << c.what;

        // Saving or deleting a template reads, changes and writes the list back: the write
        // must refuse, or the templates the file may still hold are gone.
        const auto written = writeUserPadTemplateFile (file, twoTemplates());
        EXPECT_TRUE (written.failed()) << c.what;
        EXPECT_EQ (written.getErrorMessage(), unreadable) << c.what;
        EXPECT_EQ (file.existsAsFile() ? file.loadFileAsString() : juce::String(), before) << c.what;
    }

    // An empty file holds nothing to lose, and neither does one a text editor emptied (most
    // leave a line end, some a byte order mark).
    for (const char* blank : { "", "\n", " \r\n\t\r\n", "\xef\xbb\xbf\n" })
    {
        SCOPED_TRACE (juce::String (blank).replace ("\n", "\\n").replace ("\r", "\\r").toStdString());
        TemplateFolder where;
        ASSERT_TRUE (where.file().replaceWithData (blank, std::strlen (blank)));
        EXPECT_TRUE (readUserPadTemplateFile (where.file()).readable);
        EXPECT_TRUE (readUserPadTemplateFile (where.file()).templates.empty());
        EXPECT_TRUE (writeUserPadTemplateFile (where.file(), twoTemplates()).wasOk());
        EXPECT_EQ (readUserPadTemplateFile (where.file()).templates.size(), 2u);
    }
}

TEST (UserPadTemplates, AFifoInThePlaceOfTheFileNeverBlocks)
{
    // Opening a FIFO waits for a writer that never comes: the menu would hang the editor.
    TemplateFolder where;
    const auto file = where.file();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);

    auto reading = std::async (std::launch::async, [file] { return readUserPadTemplateFile (file); });
    if (reading.wait_for (std::chrono::seconds (5)) != std::future_status::ready)
    {
        // Let the blocked read go (a writer that closes at once), so the test ends.
        const int writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
        if (writer >= 0)
            ::close (writer);
        reading.wait();
        FAIL() << "reading a FIFO blocked";
    }

    const auto read = reading.get();
    EXPECT_FALSE (read.readable);
    EXPECT_TRUE (read.templates.empty());
    EXPECT_TRUE (writeUserPadTemplateFile (file, twoTemplates()).failed());
}

TEST (UserPadTemplates, AFailedWriteIsReportedAsAFailure)
{
    TemplateFolder where;

    // The folder cannot be made: a file stands where it should be.
    const auto blocker = where.folder.getChildFile ("Ombrell");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    const auto underAFile = blocker.getChildFile ("VYRA CORVESSA/Pad Templates.xml");
    auto result = writeUserPadTemplateFile (underAFile, twoTemplates());
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), unwritable);

    // The file itself cannot be made: its name is longer than any file system allows.
    const auto tooLong = where.folder.getChildFile (juce::String::repeatedString ("P", 300) + ".xml");
    result = writeUserPadTemplateFile (tooLong, twoTemplates());
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), unwritable);
    EXPECT_FALSE (tooLong.exists());
}

TEST (UserPadTemplates, TheEngineUsesItsSetupsFile)
{
    padtest::PadRig rig;
    EXPECT_TRUE (readUserPadTemplates (*rig.engine).empty());
    ASSERT_TRUE (writeUserPadTemplates (*rig.engine, twoTemplates()).wasOk());
    EXPECT_TRUE (rig.templateFile().existsAsFile());
    EXPECT_EQ (readUserPadTemplates (*rig.engine), twoTemplates());
}
