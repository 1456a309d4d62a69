#pragma once
// Points HOME (and with it the user's music folder) at a fresh temporary folder for the
// life of a test, so tests never read or write a real user's MIDI map or presets, and
// tests running side by side never see each other's files.

#include <juce_core/juce_core.h>

#include <cstdlib>

class ScopedTestHome
{
public:
    ScopedTestHome()
        : previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {})),
          previousConfig (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
          // Inside the process's own home (the test main gives each process one), so test
          // programs running side by side never pick the same folder.
          home (juce::File (previousHome.isNotEmpty() ? previousHome
                                                      : juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName())
                    .getNonexistentChildFile ("vyra-test-home", {}, false))
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTestHome()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File productFolder() const { return home.getChildFile ("Music/Ombrell/VYRA CORVESSA"); }
    juce::File midiMapFile() const { return productFolder().getChildFile ("MIDI Map.xml"); }

    const juce::String previousHome, previousConfig;
    const juce::File home;
};
