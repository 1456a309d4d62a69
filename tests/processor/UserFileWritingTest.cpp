// The XML files a user keeps (presets, the MIDI map, the pad templates), written through a
// symbolic link: the linked file takes the new text and the link stays.
#include "TestHome.h"

#include "pad/UserPadTemplates.h"
#include "processor/MidiMap.h"
#include "processor/state/PresetValues.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vyra;

TEST (UserFileWriting, ALinkedFileIsWrittenThroughItsLink)
{
    ScopedTestHome home;

    MidiMap map ({}, "VYRA CORVESSA");
    map.links[(size_t) midiMapSlot (1, 7)].store (actionTargetBase + 1 + (int) MidiAction::nextPreset);

    const struct
    {
        const char* what;
        juce::File file;
        std::function<bool (const juce::File&)> write;
        const char* written; // a piece of what the write puts in the file
    } cases[] = {
        { "a preset", home.home.getChildFile ("Music/Ombrell/VYRA CORVESSA/Presets/Mine.corvessa"),
          [] (const juce::File& f) { return writePresetFile (juce::ValueTree ("VYRA_CORVESSA", { { "presetName", "Mine" } }), f); },
          "presetName=\"Mine\"" },
        { "the MIDI map", map.getMidiMapFile(), [&map] (const juce::File&) { return map.saveMidiMap(); }, "<LINK" },
        { "the pad templates", home.productFolder().getChildFile ("Pad Templates.xml"),
          [] (const juce::File& f) { return pad::writeUserPadTemplateFile (f, { pad::makeBuiltInPadTemplates()[0] }).wasOk(); },
          "THE MELT" },
    };

    for (const bool targetExists : { true, false })
    {
        for (const auto& c : cases)
        {
            const auto what = juce::String (c.what) + (targetExists ? "" : ", linked to a file not made yet");
            // Where the user really keeps it: a synced folder, say.
            const auto target = home.home.getChildFile (targetExists ? "synced" : "synced/later").getChildFile (juce::File (c.file).getFileName());
            target.getParentDirectory().deleteRecursively();
            c.file.getParentDirectory().createDirectory();
            c.file.deleteFile();
            if (targetExists)
            {
                ASSERT_TRUE (target.getParentDirectory().createDirectory() && target.replaceWithText ("<OLD/>")) << what;
            }
            ASSERT_TRUE (target.createSymbolicLink (c.file, true)) << what;

            EXPECT_TRUE (c.write (c.file)) << what;
            EXPECT_TRUE (c.file.isSymbolicLink()) << what;
            EXPECT_TRUE (target.loadFileAsString().contains (c.written)) << what;
        }
    }
}
