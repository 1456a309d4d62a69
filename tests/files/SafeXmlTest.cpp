/*
 * Checks how nesting depth is counted in raw text, and which texts become an element and which
 * come back as null. The depth count is tested alone first, against small limits that can be
 * followed by hand. The parsing functions are then given extreme nesting, text that is not XML, a
 * missing file and documents cut short.
 */
#include "files/SafeXml.h"

#include <gtest/gtest.h>

using namespace vyra;

TEST (SafeXml, MeasuresNestingAsAParserWould)
{
    // Builds a balanced text exactly n levels deep, so it is refused for depth alone and not for a
    // missing closing tag.
    const auto deep = [] (int n) { return juce::String::repeatedString ("<A>", n) + juce::String::repeatedString ("</A>", n); };
    const struct
    {
        const char* what;
        juce::String text;
        // The limit is inclusive: 128 levels pass at 128 and 129 fail. A self-closing tag counts
        // at its own place, so M in "one too deep" is level 3, but it adds nothing for the
        // siblings after it.
        int maxDepth;
        bool within;
    } cases[] = {
        { "flat", "<R><L a=\"1\"/><L/><L></L></R>", 2, true },
        { "one too deep", "<R><L><M/></L></R>", 2, false },
        { "self-closing does not nest", "<R><L/><L/><L/><L/></R>", 2, true },
        { "declaration and comment", "<?xml version=\"1.0\"?><!-- <A><A><A> --><R/>", 1, true },
        { "CDATA", "<R><![CDATA[<A><A><A>]]></R>", 1, true },
        { "'/>' inside a quoted value does not close", "<A x=\"/>\"><A y='/>'><A/></A></A>", 2, false },
        { "'>' inside a quoted value", "<A x=\">\"><B/></A>", 2, true },
        { "stray closing tags never go below zero", "</A></A></A><A><A/></A>", 2, true },
        { "deep but closed", deep (1000), 128, false },
        { "at the limit", deep (128), 128, true },
        { "unclosed", juce::String::repeatedString ("<A>", 129), 128, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (xmlNestingWithin (c.text, c.maxDepth), c.within) << c.what;
}

TEST (SafeXml, RefusesHostileNestingWithoutCrashing)
{
    // A parser that recurses once per level could exhaust the stack here, so returning at all is
    // part of the result.
    EXPECT_EQ (parseXmlSafely (juce::String::repeatedString ("<A>", 500000)), nullptr);
    EXPECT_EQ (parseXmlSafely (juce::String::repeatedString ("<A>", 500000) + juce::String::repeatedString ("</A>", 500000)), nullptr);
    EXPECT_EQ (parseXmlSafely ("not xml"), nullptr);

    const auto ok = parseXmlSafely ("<MIDI_MAP><LINK channel=\"1\"/></MIDI_MAP>");
    // Stops the test on null, since the next line dereferences the element.
    ASSERT_NE (ok, nullptr);
    EXPECT_TRUE (ok->hasTagName ("MIDI_MAP"));
    EXPECT_EQ (parseXmlFileSafely (juce::File ("/no/such/file.xml")), nullptr);
}

TEST (SafeXml, RefusesATextEndingBeforeItsRootIsClosed)
{
    // The framework's parser takes a text cut inside the root's opening tag as a whole element.
    const struct
    {
        // Looking at the last characters is not enough: the row ending in x/> is still inside an
        // open quote, while the row ending in a line break is complete.
        const char* text;
        bool taken;
    } cases[] = {
        { "<ROOT a=\"1\" b=\"2\"/>", true },
        { "<ROOT a=\"1\"><L/></ROOT>", true },
        { "<?xml version=\"1.0\"?>\r\n<ROOT a=\"1\"><L/></ROOT>\r\n", true },
        { "<ROOT a=\"1\" b=\"2\"", false },
        { "<ROOT a=\"1\" b=", false },
        { "<ROOT a=\"1\" b", false },
        { "<ROOT a=\"1\" b=\"x/>", false },
        { "<ROOT a=\"1", false },
        { "<ROOT ", false },
        { "<ROOT", false },
        { "<ROOT a=\"1\"><L/></ROOT", false },
        { "<ROOT a=\"1\"><L/></", false },
        { "<ROOT a=\"1\"><L/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseXmlSafely (c.text) != nullptr, c.taken) << c.text;
}
