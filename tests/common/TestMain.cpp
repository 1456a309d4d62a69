// Shared entry of the test programs: JUCE's message manager and leak checks live for the
// whole run, as they do in a host. Each test process gets a home folder of its own, so that
// tests never touch a user's files and tests running side by side never share theirs.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
struct PrivateHome
{
    std::filesystem::path path;

    PrivateHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyra-test-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            return;
        path = pattern;
        std::filesystem::create_directories (path / ".config");
        std::filesystem::create_directories (path / "Music");
        setenv ("HOME", path.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        setenv ("XDG_MUSIC_DIR", (path / "Music").c_str(), 1);
    }

    ~PrivateHome()
    {
        std::error_code ignored;
        if (! path.empty())
            std::filesystem::remove_all (path, ignored);
    }
};
} // namespace

int main (int argc, char** argv)
{
    // JUCE's message queue on Linux wakes its loop by writing to a socket pair and, shutting
    // down, closes the reading end first: a message posted from another thread (a timer, an
    // async update) in that moment writes to a closed socket. That write must fail quietly, as
    // it does in hosts, instead of ending the test program with SIGPIPE.
    std::signal (SIGPIPE, SIG_IGN);

    PrivateHome home;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
