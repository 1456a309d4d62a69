// What the open editor costs in CPU time: the real editor in a window on a display (run it under
// `xvfb-run -a`), the JUCE message loop running for real, THE TALVEN's page showing, and an audio
// thread of this program's own calling processBlock in real time at 48 kHz / 512 samples. Three
// scenarios, each in a process of its own:
//   idle    the audio runs but nothing plays
//   voices  THE TALVEN's 32 voices with everything on (bench/BenchSupport.h), the lanes running
//   bare    the same 32 voices and message loop without an editor
// After a second of warming up, the program reads over `seconds` of wall time the CPU time of
// the whole process, of the message thread (the editor's timer, its painting and the window's
// blits) and of the audio thread, and prints each as a percentage of one core. The editor's
// share while the voices play is the process's time with the editor minus the same run
// without it. Other jobs share the machine, so each scenario runs `repeats` times and the run
// with the least process time is kept.
//
//   bench_editorcpu [seconds [repeats [scenario [skin]]]]   (default 10 s, best of 3, all, VYRA)

#include "BenchSupport.h"

#include "processor/VyraCorvessaProcessor.h"
#include "ui/editor/VyraCorvessaEditor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <iterator>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
double processSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double clockSeconds (clockid_t id)
{
    timespec ts {};
    clock_gettime (id, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

/** JUCE installs its X error handler only in a standalone application; a bare virtual display
    lacks the window manager's atoms, and the default handler would end the program. */
void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto* set = reinterpret_cast<Handler (*) (Handler)> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}

/** The host's audio thread: one 512-sample block every 512 / 48000 s, on the clock. */
class AudioThread
{
public:
    AudioThread (VyraCorvessaProcessor& p, bool play) : processor (p), playing (play)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    double cpuSeconds()
    {
        clockid_t id {};
        pthread_getcpuclockid (thread.native_handle(), &id);
        return clockSeconds (id);
    }

    std::atomic<int> lateBlocks { 0 };

private:
    void run()
    {
        const juce::ScopedNoDenormals noDenormals;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi, chord;
        for (int n = 0; n < 32; ++n)
            chord.addEvent (juce::MidiMessage::noteOn (1, 36 + 2 * n, (juce::uint8) 100), 0);
        midi.ensureSize (4096);

        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (512.0 / 48000.0));
        auto next = std::chrono::steady_clock::now();
        bool first = true;
        while (! stop)
        {
            midi.clear();
            if (first && playing)
                midi.addEvents (chord, 0, 512, 0);
            first = false;
            buffer.clear();
            processor.processBlock (buffer, midi);
            next += period;
            if (std::chrono::steady_clock::now() > next)
                ++lateBlocks;
            std::this_thread::sleep_until (next);
        }
    }

    VyraCorvessaProcessor& processor;
    const bool playing;
    std::atomic<bool> stop { false };
    std::thread thread;
};

struct Reading
{
    double process = 0.0, message = 0.0, audio = 0.0, wall = 0.0;
    Reading operator- (const Reading& o) const { return { process - o.process, message - o.message, audio - o.audio, wall - o.wall }; }
};

/** One scenario in this process: prints "process message audio late" as percentages of a core. */
int runScenario (bool playing, bool withEditor, double seconds, int skin)
{
    ignoreXErrors();
    juce::ScopedJuceInitialiser_GUI gui;

    VyraCorvessaProcessor processor;
    if (playing)
        for (const auto& [index, value] : vyra::bench::everythingOn())
        {
            auto* parameter = processor.parameters[(size_t) index];
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    processor.prepareToPlay (48000.0, 512);

    std::unique_ptr<VyraCorvessaEditor> editor;
    if (withEditor)
    {
        editor = std::make_unique<VyraCorvessaEditor> (processor);
        editor->settings.reset(); // a benchmark stores no settings
        editor->applySkin (skin);
        editor->selectPage (-1);
        editor->setSize (juce::roundToInt (1200 * 0.85), juce::roundToInt (1124 * 0.85));
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
    }

    AudioThread audio (processor, playing);

    const clockid_t messageClock = [] { clockid_t id {}; pthread_getcpuclockid (pthread_self(), &id); return id; }();
    const auto read = [&] {
        return Reading { processSeconds(), clockSeconds (messageClock), audio.cpuSeconds(), juce::Time::getMillisecondCounterHiRes() / 1000.0 };
    };

    Reading start, end;
    int lateAtStart = 0;
    juce::Timer::callAfterDelay (1000, [&] {
        start = read();
        lateAtStart = audio.lateBlocks.load();
        juce::Timer::callAfterDelay (juce::roundToInt (seconds * 1000.0), [&] {
            end = read();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });
    });
    juce::MessageManager::getInstance()->runDispatchLoop();

    const auto used = end - start;
    std::printf ("%.3f %.3f %.3f %d\n", 100.0 * used.process / used.wall, 100.0 * used.message / used.wall, 100.0 * used.audio / used.wall,
                 audio.lateBlocks.load() - lateAtStart);
    std::fflush (stdout);

    if (editor != nullptr)
        editor->removeFromDesktop();
    editor.reset();
    processor.releaseResources();
    return 0;
}

/** Runs one scenario in a child process of this program and reads its line. */
bool runChild (const char* self, const char* scenario, double seconds, int skin, double (&out)[3], int& late)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        dup2 (pipeEnds[1], STDOUT_FILENO);
        close (pipeEnds[0]);
        close (pipeEnds[1]);
        const auto secondsText = std::to_string (seconds), skinText = std::to_string (skin);
        execl (self, self, "--child", scenario, secondsText.c_str(), skinText.c_str(), (char*) nullptr);
        _exit (127);
    }
    close (pipeEnds[1]);
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read (pipeEnds[0], chunk, sizeof (chunk))) > 0;)
        text.append (chunk, (size_t) n);
    close (pipeEnds[0]);
    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0
           && std::sscanf (text.c_str(), "%lf %lf %lf %d", &out[0], &out[1], &out[2], &late) == 4;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && std::strcmp (argv[1], "--child") == 0)
    {
        const std::string scenario = argv[2];
        return runScenario (scenario != "idle", scenario != "bare", std::atof (argv[3]), std::atoi (argv[4]));
    }

    const double seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    const int repeats = argc > 2 ? std::max (1, std::atoi (argv[2])) : 3;
    const std::string only = argc > 3 ? argv[3] : "";
    const int skin = argc > 4 ? std::clamp (std::atoi (argv[4]), 0, 3) : 0;
    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "no display: run under xvfb-run -a\n");
        return 1;
    }

    std::printf ("the editor at 1020 x 955 on THE TALVEN's page, %.0f s per run, best of %d (%% of one core)\n", seconds, repeats);
    std::printf ("%-38s %9s %9s %9s %6s\n", "scenario", "process", "message", "audio", "late");
    const struct
    {
        const char* id;
        const char* title;
    } scenarios[] = { { "idle", "idle (audio running, nothing plays)" },
                      { "voices", "32 voices, everything on" },
                      { "bare", "32 voices, everything on, no editor" } };
    double process[3] = { -1.0, -1.0, -1.0 };
    for (size_t k = 0; k < std::size (scenarios); ++k)
    {
        const auto& s = scenarios[k];
        if (! only.empty() && only != s.id)
            continue;
        double best[3] = { 1.0e9, 1.0e9, 1.0e9 };
        int bestLate = 0;
        for (int r = 0; r < repeats; ++r)
        {
            double out[3] {};
            int late = 0;
            if (! runChild ("/proc/self/exe", s.id, seconds, skin, out, late))
            {
                std::fprintf (stderr, "the %s run failed\n", s.id);
                return 1;
            }
            if (out[0] < best[0])
            {
                std::copy (std::begin (out), std::end (out), std::begin (best));
                bestLate = late;
            }
        }
        process[k] = best[0];
        std::printf ("%-38s %8.2f%% %8.2f%% %8.2f%% %6d\n", s.title, best[0], best[1], best[2], bestLate);
    }

    if (process[0] >= 0.0)
        std::printf ("idle: the whole process %.2f %% of one core (goal: under 3 %%)\n", process[0]);
    if (process[1] >= 0.0 && process[2] >= 0.0)
        std::printf ("32 voices: the editor's share %.2f %% of one core, with minus without (goal: under 10 %%)\n", process[1] - process[2]);
    return 0;
}
