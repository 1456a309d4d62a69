// A project (host state) restored with parts this version cannot keep as stored: the editor's
// status line says what was left out or moved, once, whether it opens after the restore or was
// open already.

#include "EditorTestSupport.h"

#include "processor/state/StatePacking.h"

using namespace vyra;
using namespace vyra::test;

TEST_F (EditorTest, WhatARestoredProjectLeftOutIsSaidOnceOnTheStatusLine)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto xml = unpackStateXml (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    xml->deleteAllChildElementsWithTagName ("RACK");
    xml->addChildElement (juce::parseXML ("<RACK><PATCH layer=\"2\"><M id=\"1\" type=\"99\"/><M id=\"2\" type=\"2\" x=\"9\" y=\"0\"/></PATCH></RACK>").release());
    packStateXml (*xml, state);

    // Restored before the editor opens (as a host opens a project): the first tick says it.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    auto& e = open();
    e.timerCallback();
    const juce::String note ("PROJECT  |  LEFT OUT: 1 MODULE OF A LATER VERSION  |  1 MODULE MOVED ONTO THE FLOOR");
    EXPECT_EQ (e.statusText, note);
    e.showHint ("SOMETHING ELSE");
    e.timerCallback();
    EXPECT_EQ (e.statusText, "SOMETHING ELSE");

    // Restored while it is open: the next tick.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    e.timerCallback();
    EXPECT_EQ (e.statusText, note);
}
