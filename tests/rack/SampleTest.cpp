// Samples: the built-in snow, and a table of small sound files written here (each format, mono and
// stereo, too short, truncated, a header lying about its length or rate, not a sound, missing),
// each of which loads or fails as it should. Files that could hang or crash a reader (thousands of
// channels, zero bits, a FIFO) are loaded in a child process with a time limit.

#include "rack/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vyra::tessarin
{
namespace
{

/** The test program's folder of sample files, made on first use and gone when the program ends
    (the probe children never use it). */
juce::File scratchFolder()
{
    struct Scratch
    {
        Scratch() { folder.createDirectory(); }
        ~Scratch() { folder.deleteRecursively(); }
        // One per process: the test programs run side by side.
        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("vyra-sample-tests-" + juce::String ((int) getpid()));
    };
    static const Scratch scratch;
    return scratch.folder;
}

/** Writes `channels` through one of the framework's writers; the file's name is as given. */
void writeSound (const juce::File& file, juce::AudioFormat& format, double rate, int bits,
                 const std::vector<std::vector<float>>& channels)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) channels.size(), bits, {}, format.getQualityOptions().isEmpty() ? 0 : 5));
    ASSERT_NE (writer, nullptr);
    stream.release();

    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());

    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());

    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

std::vector<float> sine (int count, double frequency, double rate, float amplitude)
{
    std::vector<float> x ((size_t) count);

    for (int i = 0; i < count; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate);

    return x;
}

std::vector<float> negated (std::vector<float> x)
{
    for (auto& v : x)
        v = -v;

    return x;
}

/** A 16-bit PCM WAV whose header fields are given outright, so they may lie. */
void writeRawWav (const juce::File& file, int channels, uint32_t rate, uint32_t claimedDataBytes, int frames)
{
    juce::MemoryOutputStream out;
    const int dataBytes = frames * channels * 2;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * (uint32_t) channels * 2));
    out.writeShort ((short) (channels * 2));
    out.writeShort (16);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);

    for (int i = 0; i < frames * channels; ++i)
        out.writeShort ((short) ((i % 200) * 100 - 10000));

    file.replaceWithData (out.getData(), out.getDataSize());
}

//==============================================================================
TEST (SnowSample, IsBuiltOnceAndHasItsShape)
{
    const auto snow = snowSample();
    ASSERT_NE (snow, nullptr);
    EXPECT_EQ (snow.get(), snowSample().get());
    EXPECT_EQ (snow->name, "SNOW (BUILT IN)");
    EXPECT_EQ (snow->sampleRate, 48000.0);
    EXPECT_EQ (snow->rootNote, 60.0f);
    ASSERT_EQ (snow->samples.size(), 96000u);

    float peak = 0.0f;

    for (auto s : snow->samples)
        peak = std::max (peak, std::abs (s));

    EXPECT_NEAR (peak, 0.9f, 1.0e-6f);

    // Both ends are pure tone (the breath is faded to nothing there); at time 0 every partial is 0.
    EXPECT_EQ (snow->samples.front(), 0.0f);

    // Middle C: one cycle is 48000 / 261.5 samples, and the loop has no seam.
    double xy = 0.0, xx = 0.0;
    const int period = 48000 * 2 / 523; // the nearest whole number of samples to one cycle (183)

    for (int i = 10000; i < 20000; ++i)
    {
        xy += snow->samples[(size_t) i] * snow->samples[(size_t) (i + period)];
        xx += snow->samples[(size_t) i] * snow->samples[(size_t) i];
    }

    EXPECT_GT (xy / xx, 0.8);
    EXPECT_LT (std::abs (snow->samples.back() - snow->samples.front()), 0.2f);
}

//==============================================================================
struct FileCase
{
    const char* label;
    std::function<juce::File (const juce::File& folder)> make;
    bool loads;
    int64_t count; // expected sample count when it loads; -1: check with `check`
    double rate;
    std::function<void (const SampleData&)> check;
};

TEST (LoadSampleFile, TableOfFiles)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const auto tone = sine (1000, 441.0, 44100.0, 0.5f);

    const std::vector<FileCase> cases {
        { "wav mono",
          [&] (const juce::File& d) { auto f = d.getChildFile ("mono.wav"); writeSound (f, wav, 44100.0, 16, { tone }); return f; },
          true, 1000, 44100.0,
          [&] (const SampleData& s) { EXPECT_NEAR (s.samples[100], tone[100], 1.0e-4f); EXPECT_EQ (s.name, "mono"); } },
        { "wav stereo, one side the negative of the other",
          [&] (const juce::File& d) { auto f = d.getChildFile ("cancel.wav"); writeSound (f, wav, 48000.0, 32, { tone, negated (tone) }); return f; },
          true, 1000, 48000.0,
          [] (const SampleData& s) { for (auto v : s.samples) ASSERT_EQ (v, 0.0f); } },
        { "bwf is read as wav",
          [&] (const juce::File& d) { auto f = d.getChildFile ("take.bwf"); writeSound (f, wav, 44100.0, 16, { tone }); return f; },
          true, 1000, 44100.0, nullptr },
        { "aiff stereo is averaged",
          [&] (const juce::File& d) { auto f = d.getChildFile ("pair.aiff"); writeSound (f, aiff, 22050.0, 16, { tone, std::vector<float> (1000, 0.0f) }); return f; },
          true, 1000, 22050.0,
          [&] (const SampleData& s) { EXPECT_NEAR (s.samples[100], 0.5f * tone[100], 1.0e-4f); } },
        { "flac mono",
          [&] (const juce::File& d) { auto f = d.getChildFile ("lossless.flac"); writeSound (f, flac, 96000.0, 16, { tone }); return f; },
          true, 1000, 96000.0,
          [&] (const SampleData& s) { EXPECT_NEAR (s.samples[500], tone[500], 1.0e-4f); } },
        { "ogg vorbis stereo",
          [&] (const juce::File& d) { auto f = d.getChildFile ("lossy.ogg"); writeSound (f, ogg, 44100.0, 16, { sine (20000, 441.0, 44100.0, 0.5f), sine (20000, 441.0, 44100.0, 0.5f) }); return f; },
          true, 20000, 44100.0,
          [] (const SampleData& s) { float p = 0.0f; for (auto v : s.samples) p = std::max (p, std::abs (v)); EXPECT_NEAR (p, 0.5f, 0.05f); } },
        { "capital extension, name spelled as on disk",
          [&] (const juce::File& d) { auto f = d.getChildFile ("Loud Take.WAV"); writeSound (f, wav, 44100.0, 16, { tone }); return f; },
          true, 1000, 44100.0,
          [] (const SampleData& s) { EXPECT_EQ (s.name, "Loud Take"); } },
        { "peak 2 is scaled to peak 1",
          [&] (const juce::File& d) { auto f = d.getChildFile ("hot.wav"); writeSound (f, wav, 44100.0, 32, { sine (1000, 441.0, 44100.0, 2.0f) }); return f; },
          true, 1000, 44100.0,
          [] (const SampleData& s) { float p = 0.0f; for (auto v : s.samples) p = std::max (p, std::abs (v)); EXPECT_NEAR (p, 1.0f, 1.0e-5f); } },
        { "peak 0.5 keeps its level",
          [&] (const juce::File& d) { auto f = d.getChildFile ("quiet.wav"); writeSound (f, wav, 44100.0, 32, { sine (1000, 441.0, 44100.0, 0.5f) }); return f; },
          true, 1000, 44100.0,
          [] (const SampleData& s) { float p = 0.0f; for (auto v : s.samples) p = std::max (p, std::abs (v)); EXPECT_NEAR (p, 0.5f, 1.0e-5f); } },
        { "16 samples is enough",
          [&] (const juce::File& d) { auto f = d.getChildFile ("sixteen.wav"); writeSound (f, wav, 44100.0, 16, { std::vector<float> (16, 0.25f) }); return f; },
          true, 16, 44100.0, nullptr },
        { "15 samples is too short",
          [&] (const juce::File& d) { auto f = d.getChildFile ("fifteen.wav"); writeSound (f, wav, 44100.0, 16, { std::vector<float> (15, 0.25f) }); return f; },
          false, 0, 0.0, nullptr },
        { "90 seconds read as 60",
          [&] (const juce::File& d) { auto f = d.getChildFile ("long.wav"); writeSound (f, wav, 44100.0, 16, { std::vector<float> (44100 * 90, 0.1f) }); return f; },
          true, 44100 * 60, 44100.0, nullptr },
        { "truncated: only what the file holds",
          [&] (const juce::File& d) {
              auto f = d.getChildFile ("cut.wav");
              writeRawWav (f, 1, 44100, 2000, 1000);
              juce::MemoryBlock bytes;
              f.loadFileAsData (bytes);
              f.replaceWithData (bytes.getData(), 44 + 500 * 2); // 500 of the 1000 frames
              return f;
          },
          true, -1, 44100.0,
          [] (const SampleData& s) { EXPECT_GE (s.samples.size(), 500u); EXPECT_LE (s.samples.size(), 522u); } },
        { "header claims gigabytes",
          [&] (const juce::File& d) { auto f = d.getChildFile ("liar.wav"); writeRawWav (f, 2, 44100, 0x7FFFFFF0u, 1000); return f; },
          true, -1, 44100.0,
          [] (const SampleData& s) { EXPECT_LE (s.samples.size(), 1011u); EXPECT_GE (s.samples.size(), 1000u); } },
        { "header claims gigabytes at an absurd rate",
          [&] (const juce::File& d) { auto f = d.getChildFile ("liar2.wav"); writeRawWav (f, 64, 0x7FFFFFFFu, 0x7FFFFFF0u, 100); return f; },
          true, -1, (double) 0x7FFFFFFF,
          [] (const SampleData& s) { EXPECT_LE (s.samples.size(), 101u); } },
        { "rate 0: the framework's readers refuse it",
          [&] (const juce::File& d) { auto f = d.getChildFile ("norate.wav"); writeRawWav (f, 1, 0, 200, 100); return f; },
          false, 0, 0.0, nullptr },
        { "not a sound",
          [&] (const juce::File& d) { auto f = d.getChildFile ("notes.wav"); f.replaceWithText ("these are not samples, just words in a file"); return f; },
          false, 0, 0.0, nullptr },
        { "empty file",
          [&] (const juce::File& d) { auto f = d.getChildFile ("empty.flac"); f.replaceWithText (""); return f; },
          false, 0, 0.0, nullptr },
        { "garbage flac",
          [&] (const juce::File& d) { auto f = d.getChildFile ("garbage.flac"); f.replaceWithText ("fLaC and then nothing that decodes at all, repeated many times over"); return f; },
          false, 0, 0.0, nullptr },
        { "garbage ogg",
          [&] (const juce::File& d) { auto f = d.getChildFile ("garbage.ogg"); f.replaceWithText ("OggS but nothing else of an ogg stream"); return f; },
          false, 0, 0.0, nullptr },
        { "missing",
          [&] (const juce::File& d) { return d.getChildFile ("nowhere.wav"); },
          false, 0, 0.0, nullptr },
        { "an extension no format claims, even holding a sound",
          [&] (const juce::File& d) { auto f = d.getChildFile ("sound.xyz"); writeRawWav (f, 1, 44100, 2000, 1000); return f; },
          false, 0, 0.0, nullptr },
        { "windows media has no reader here",
          [&] (const juce::File& d) { auto f = d.getChildFile ("song.wma"); f.replaceWithText ("not really windows media"); return f; },
          false, 0, 0.0, nullptr },
        { "mp3 has no reader here",
          [&] (const juce::File& d) { auto f = d.getChildFile ("song.mp3"); f.replaceWithText ("ID3"); return f; },
          false, 0, 0.0, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = c.make (scratchFolder());
        const auto sample = loadSampleFile (file);

        if (! c.loads)
        {
            EXPECT_EQ (sample, nullptr);
            continue;
        }

        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->rootNote, 60.0f);
        EXPECT_EQ (sample->sampleRate, c.rate);

        if (c.count >= 0)
        {
            EXPECT_EQ ((int64_t) sample->samples.size(), c.count);
        }

        if (c.check)
            c.check (*sample);
    }
}

TEST (SampleCacheLookUp, RemembersFailuresAndNeverOpensRelativePaths)
{
    SampleCache cache;
    const auto missing = scratchFolder().getChildFile ("later.wav");
    missing.deleteFile();

    EXPECT_EQ (findOrLoadSample (cache, missing.getFullPathName()), nullptr);
    ASSERT_EQ (cache.count (missing.getFullPathName()), 1u);

    // The file turning up later is not read again: the path stays missing until loaded on purpose.
    writeRawWav (missing, 1, 44100, 2000, 1000);
    EXPECT_EQ (findOrLoadSample (cache, missing.getFullPathName()), nullptr);

    // A relative path is missing: never opened, never remembered.
    EXPECT_EQ (findOrLoadSample (cache, "Samples/kick.wav"), nullptr);
    EXPECT_EQ (findOrLoadSample (cache, "kick.wav"), nullptr);
    EXPECT_EQ (findOrLoadSample (cache, ""), nullptr);
    EXPECT_EQ (cache.size(), 1u);

    const auto present = scratchFolder().getChildFile ("present.wav");
    writeRawWav (present, 1, 44100, 2000, 1000);
    const auto loaded = findOrLoadSample (cache, present.getFullPathName());
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (findOrLoadSample (cache, present.getFullPathName()).get(), loaded.get());
}

//==============================================================================
// Loads in a child process. The child is this program again, run with a filter that picks the one
// test it registers when VYRA_SAMPLE_PROBE names a file: it loads the file and writes what came
// back to the report file, with the CPU time the load took on its second line. A child that
// outlives the time limit is a hang, one killed by a signal a crash; either is a failure here
// instead of a stuck or broken test run.

constexpr const char* probeFileVariable = "VYRA_SAMPLE_PROBE";
constexpr const char* probeReportVariable = "VYRA_SAMPLE_PROBE_REPORT";

class SampleProbe : public ::testing::Test
{
public:
    void TestBody() override
    {
        const auto cpuStart = processCpuSeconds();
        const auto sample = loadSampleFile (juce::File (std::getenv (probeFileVariable)));
        const auto cpu = processCpuSeconds() - cpuStart;
        const auto report = sample == nullptr ? juce::String ("refused")
                                              : "loaded " + juce::String ((juce::int64) sample->samples.size()) + " " + juce::String (sample->sampleRate);
        juce::File (std::getenv (probeReportVariable)).replaceWithText (report + "\n" + juce::String (cpu, 4));
    }

private:
    static double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }
};

[[maybe_unused]] const bool probeRegistered = [] {
    if (std::getenv (probeFileVariable) != nullptr && std::getenv (probeReportVariable) != nullptr)
        ::testing::RegisterTest ("SampleProbe", "LoadOne", nullptr, nullptr, __FILE__, __LINE__,
                                 []() -> ::testing::Test* { return new SampleProbe(); });
    return true;
}();

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

struct ChildLoad
{
    juce::String outcome;     // "refused", "loaded <count> <rate>", "hung", "crashed (signal n)", "failed (...)"
    double cpuSeconds = -1.0; // the CPU time of the load alone, when the child reported
};

/** Loads `file` in a child process that is killed after `limitMs` and may reserve at most
    `memoryLimit` bytes of address space, as in a host that has little left: an allocation of
    gigabytes then fails there instead of quietly succeeding on overcommitted memory. */
ChildLoad loadInChildProcess (const juce::File& file, int limitMs, rlim_t memoryLimit = (rlim_t) 1536 << 20)
{
    const auto report = scratchFolder().getChildFile ("probe-report.txt");
    report.deleteFile();

    std::string program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    std::string filter = "--gtest_filter=SampleProbe.LoadOne";
    char* const args[] { program.data(), filter.data(), nullptr };

    // Everything the child needs is built before the fork: between fork and exec it only redirects.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        if (! juce::String (*e).startsWith ("VYRA_SAMPLE_PROBE") && ! (underAddressSanitizer && juce::String (*e).startsWith ("ASAN_OPTIONS=")))
            variables.emplace_back (*e);
    if (underAddressSanitizer)
    {
        // The sanitizer reserves terabytes of address space for its own bookkeeping as the
        // child starts, which a limit on address space forbids; its allocator's own limit on one
        // allocation stands in for it.
        const char* given = std::getenv ("ASAN_OPTIONS");
        variables.push_back ("ASAN_OPTIONS=" + std::string (given != nullptr ? given : "") + ":allocator_may_return_null=1:max_allocation_size_mb="
                             + std::to_string (memoryLimit >> 20));
    }
    // Joined as juce::Strings: GCC 12 reports a false read past std::string's own buffer in
    // `std::string (name) + "=" + ...` here (-Warray-bounds).
    variables.push_back ((juce::String (probeFileVariable) + "=" + file.getFullPathName()).toStdString());
    variables.push_back ((juce::String (probeReportVariable) + "=" + report.getFullPathName()).toStdString());
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);

    const pid_t child = fork();
    if (child < 0)
        return { "failed (no fork)" };

    if (child == 0)
    {
        const int quiet = open ("/dev/null", O_WRONLY);
        dup2 (quiet, 1);
        dup2 (quiet, 2);
        const rlimit memory { memoryLimit, memoryLimit };
        if (! underAddressSanitizer)
            setrlimit (RLIMIT_AS, &memory);
        execve (program.c_str(), args, envp.data());
        _exit (127);
    }

    int status = 0;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + limitMs;
    while (waitpid (child, &status, WNOHANG) != child)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            return { "hung" };
        }
        juce::Thread::sleep (5);
    }

    if (WIFSIGNALED (status))
        return { "crashed (signal " + juce::String (WTERMSIG (status)) + ")" };
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0 || ! report.existsAsFile())
        return { "failed (exit " + juce::String (WIFEXITED (status) ? WEXITSTATUS (status) : -1) + ")" };
    const auto lines = juce::StringArray::fromLines (report.loadFileAsString());
    return { lines[0], lines.size() > 1 ? lines[1].getDoubleValue() : -1.0 };
}

//==============================================================================
// Header builders whose every field may lie.

struct WavFields
{
    int formatTag = 1; // 1 PCM, 3 float
    int channels = 1;  // written as 16 bits, so 65535 or 40000 read back as corrupt
    uint32_t rate = 44100;
    int bits = 16;
    int frames = 64;               // frames of data actually written
    int64_t claimedDataBytes = -1; // -1: what is written
    bool rf64 = false;
    int junkBytes = 0; // > 0: a "JUNK" chunk of this many bytes before the format chunk
};

juce::File writeWav (const juce::File& file, const WavFields& w)
{
    const int blockAlign = (w.channels & 0xffff) * w.bits / 8;
    const auto dataBytes = (int64_t) w.frames * blockAlign;
    const auto claimed = w.claimedDataBytes >= 0 ? w.claimedDataBytes : dataBytes;
    juce::MemoryOutputStream out;

    if (w.rf64)
    {
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        out.writeInt64 (4 + 36 + 24 + 8 + dataBytes + (w.junkBytes > 0 ? 8 + w.junkBytes : 0)); // the RIFF size
        out.writeInt64 (claimed);                                                               // the data size
        out.writeInt64 (claimed / std::max (1, blockAlign));
        out.writeInt (0);
    }
    else
    {
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes + (w.junkBytes > 0 ? 8 + w.junkBytes : 0)));
        out.write ("WAVE", 4);
    }

    if (w.junkBytes > 0)
    {
        out.write ("JUNK", 4);
        out.writeInt (w.junkBytes);
        out.writeRepeatedByte (0x55, (size_t) w.junkBytes);
    }

    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) w.formatTag);
    out.writeShort ((short) w.channels);
    out.writeInt ((int) w.rate);
    out.writeInt ((int) (w.rate * (uint32_t) blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) w.bits);
    out.write ("data", 4);
    out.writeInt (w.rf64 ? -1 : (int) claimed);

    for (int64_t i = 0; i < dataBytes; ++i)
        out.writeByte ((char) ((i * 37) & 0x7f));

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

struct AiffFields
{
    int channels = 1;
    int32_t claimedFrames = 64;
    int bits = 16;
    double rate = 44100.0;
    int frames = 64;                // frames of data actually written; 0 leaves out the sound chunk
    int32_t claimedSoundBytes = -1; // the sound chunk's length; -1: what is written
};

juce::File writeAiff (const juce::File& file, const AiffFields& a)
{
    const int blockAlign = a.channels * a.bits / 8;
    const int dataBytes = a.frames * blockAlign;
    juce::MemoryOutputStream out;
    const auto bigInt = [&] (int v) { out.writeIntBigEndian (v); };
    const auto bigShort = [&] (int v) { out.writeShortBigEndian ((short) v); };

    out.write ("FORM", 4);
    bigInt (4 + 26 + (a.frames > 0 ? 16 + dataBytes : 0));
    out.write ("AIFFCOMM", 8);
    bigInt (18);
    bigShort (a.channels);
    bigInt (a.claimedFrames);
    bigShort (a.bits);

    // The rate as an 80-bit extended float.
    int exponent = 0;
    uint64_t mantissa = 0;
    if (a.rate > 0.0)
    {
        const double m = std::frexp (a.rate, &exponent); // rate = m * 2^exponent, m in [0.5, 1)
        mantissa = (uint64_t) std::ldexp (m, 64);
        exponent += 16382;
    }
    bigShort (exponent);
    bigInt ((int) (mantissa >> 32));
    bigInt ((int) (mantissa & 0xffffffffu));

    if (a.frames > 0)
    {
        out.write ("SSND", 4);
        bigInt (a.claimedSoundBytes >= 0 ? a.claimedSoundBytes : 8 + dataBytes);
        bigInt (0);
        bigInt (0);
        for (int i = 0; i < dataBytes; ++i)
            out.writeByte ((char) ((i * 37) & 0x7f));
    }

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** A real FLAC file of `frames` mono frames with bytes [offset, offset + patch.size()) of its
    stream information replaced (offset counts from the start of that block's 34 bytes). */
juce::File writePatchedFlac (const juce::File& file, int frames, int offset, std::vector<uint8_t> patch)
{
    juce::FlacAudioFormat flac;
    writeSound (file, flac, 44100.0, 16, { sine (frames, 441.0, 44100.0, 0.5f) });
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    for (size_t i = 0; i < patch.size(); ++i)
        bytes[(size_t) (8 + offset) + i] = (char) patch[i];
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** A good mono WAV whose RIFF size claims 2 GB and which ends in a chunk that claims far more
    bytes than follow it: the chunk's sub-list is walked until its claimed end. */
juce::File wavEndingInALyingChunk (const juce::File& file, const char* chunk, const char* subType)
{
    writeWav (file, {});
    juce::MemoryOutputStream out;
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    out.write (bytes.getData(), bytes.getSize());
    out.write (chunk, 4);
    out.writeInt (0x7ffffff0);
    out.write (subType, 4);
    juce::MemoryBlock lying = out.getMemoryBlock();

    for (int i = 0; i < 4; ++i)
        lying[4 + i] = (char) ((0x7ffffff0 >> (8 * i)) & 0xff); // the RIFF size, so the chunk is walked

    file.replaceWithData (lying.getData(), lying.getSize());
    return file;
}

juce::File truncatedCopy (const juce::File& file, int64_t keep)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.replaceWithData (bytes.getData(), (size_t) std::min<int64_t> (keep, (int64_t) bytes.getSize()));
    return file;
}

/** Sets the 32-bit length at `offset` of a file (little or big endian). */
void patchLength (const juce::File& file, int offset, uint32_t length, bool bigEndian)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    for (int i = 0; i < 4; ++i)
        bytes[(size_t) (offset + i)] = (char) ((length >> (8 * (bigEndian ? 3 - i : i))) & 0xff);
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** A good mono WAV or AIFF with one more chunk of `tag` that claims `claimed` bytes while only a
    hundred follow, placed after the sound (the form's length then claims far more too, so a
    reader walks on to it) or before everything else. */
juce::File withLyingChunk (const juce::File& file, bool aiff, const char* tag, uint32_t claimed, bool beforeFormat)
{
    if (aiff)
        writeAiff (file, {});
    else
        writeWav (file, {});

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    juce::MemoryOutputStream chunk;
    chunk.write (tag, 4);
    if (aiff)
        chunk.writeIntBigEndian ((int) claimed);
    else
        chunk.writeInt ((int) claimed);
    chunk.writeRepeatedByte (0x41, 100);

    juce::MemoryOutputStream out;
    out.write (bytes.getData(), 12);
    if (beforeFormat)
        out << chunk.getMemoryBlock();
    out.write (static_cast<const char*> (bytes.getData()) + 12, bytes.getSize() - 12);
    if (! beforeFormat)
        out << chunk.getMemoryBlock();
    file.replaceWithData (out.getData(), out.getDataSize());

    patchLength (file, 4, aiff ? 0x7ffffff0u : 0xfffffff0u, aiff);
    return file;
}

/** A good mono WAV or AIFF that goes on as zero bytes to `totalBytes` (a sparse file: a
    recording preallocated, or cut off by a crash), its form length claiming them all. With
    `zerosBeforeSound` the zeros follow the format chunk and the sound never comes. */
juce::File followedByZeros (const juce::File& file, bool aiff, int64_t totalBytes, bool zerosBeforeSound)
{
    if (aiff)
        writeAiff (file, {});
    else
        writeWav (file, {});

    if (zerosBeforeSound)
        truncatedCopy (file, aiff ? 38 : 36); // the header and the format chunk

    patchLength (file, 4, aiff ? 0x7ffffff0u : 0xfffffff0u, aiff);
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) totalBytes), 0);
    return file;
}

TEST (LoadSampleFile, HostileFilesNeitherHangNorCrash)
{
    juce::WavAudioFormat wav;
    juce::OggVorbisAudioFormat ogg;
    const auto folder = scratchFolder().getChildFile ("hostile");
    folder.createDirectory();

    const struct
    {
        const char* label;
        std::function<juce::File (const juce::File&)> make;
        const char* outcome; // what the child reports: "refused", or the start of "loaded <count> <rate>"
    } cases[] = {
        // Frames wider than the framework readers' pass buffer: they would read nothing, forever.
        { "wav, 2881 channels of 16 bits", [] (const juce::File& d) { return writeWav (d.getChildFile ("wide.wav"), { 1, 2881, 44100, 16, 20 }); }, "refused" },
        { "wav, 1441 channels of float", [] (const juce::File& d) { return writeWav (d.getChildFile ("widefloat.wav"), { 3, 1441, 44100, 32, 20 }); }, "refused" },
        { "stereo wav whose channel count reads 4000", [] (const juce::File& d) {
             auto f = writeWav (d.getChildFile ("corrupt.wav"), { 1, 2, 44100, 16, 32000 });
             juce::MemoryBlock bytes;
             f.loadFileAsData (bytes);
             bytes[22] = (char) (4000 & 0xff); // the channel field; the frame size field still says 4 bytes
             bytes[23] = (char) (4000 >> 8);
             f.replaceWithData (bytes.getData(), bytes.getSize());
             return f;
         },
          "refused" },
        { "rf64, 2881 channels", [] (const juce::File& d) { WavFields w { 1, 2881, 48000, 16, 20 }; w.rf64 = true; return writeWav (d.getChildFile ("wide.rf64.wav"), w); }, "refused" },
        { "aiff, 2881 channels", [] (const juce::File& d) { return writeAiff (d.getChildFile ("wide.aiff"), { 2881, 20, 16, 44100.0, 20 }); }, "refused" },
        // Zero bits per sample: a frame of no bytes, by which the framework's AIFF reader divides.
        { "aiff, 0 bits, 38 bytes", [] (const juce::File& d) { return writeAiff (d.getChildFile ("zerobits.aiff"), { 1, 1000, 0, 44100.0, 0 }); }, "refused" },
        { "aiff, 0 bits with sound data", [] (const juce::File& d) { return writeAiff (d.getChildFile ("zerobits2.aif"), { 2, 1000, 0, 44100.0, 0 }); }, "refused" },
        { "wav, 12 bits", [] (const juce::File& d) { return writeWav (d.getChildFile ("twelve.wav"), { 1, 1, 44100, 12, 64 }); }, "refused" },
        { "wav, rate 0", [] (const juce::File& d) { return writeWav (d.getChildFile ("zerorate.wav"), { 1, 1, 0, 16, 64 }); }, "refused" },
        { "aiff, rate 0", [] (const juce::File& d) { return writeAiff (d.getChildFile ("zerorate.aiff"), { 1, 64, 16, 0.0, 64 }); }, "refused" },
        // Lengths far beyond the file: only what it holds is read.
        { "wav claiming 2 GB", [] (const juce::File& d) { WavFields w; w.claimedDataBytes = 0x7ffffff0; return writeWav (d.getChildFile ("long.wav"), w); }, "loaded " },
        // A cut-off recording: only the frames the file holds after its header are sound.
        { "wav with 4000 bytes before its data, claiming 2 GB", [] (const juce::File& d) { WavFields w; w.claimedDataBytes = 0x7ffffff0; w.junkBytes = 4000; return writeWav (d.getChildFile ("cutjunk.wav"), w); }, "loaded 64 44100" },
        { "rf64 with 4000 bytes before its data, claiming 2^40 bytes", [] (const juce::File& d) { WavFields w; w.rf64 = true; w.claimedDataBytes = (int64_t) 1 << 40; w.junkBytes = 4000; return writeWav (d.getChildFile ("cutjunk.rf64.wav"), w); }, "loaded 64 44100" },
        { "aiff claiming 2^30 frames in its header and sound chunk", [] (const juce::File& d) { AiffFields a; a.claimedFrames = 1 << 30; a.claimedSoundBytes = 0x7ffffff0; return writeAiff (d.getChildFile ("cut.aiff"), a); }, "loaded 64 44100" },
        { "rf64 claiming 2^50 bytes", [] (const juce::File& d) { WavFields w; w.rf64 = true; w.claimedDataBytes = (int64_t) 1 << 50; return writeWav (d.getChildFile ("long.rf64.wav"), w); }, "loaded " },
        // A chunk list that claims to run past the file: the reader walks it until its claimed end.
        { "wav ending in a LIST adtl chunk claiming 2 GB", [] (const juce::File& d) { return wavEndingInALyingChunk (d.getChildFile ("adtl.wav"), "LIST", "adtl"); }, "loaded 64 44100" },
        { "wav ending in a LIST INFO chunk claiming 2 GB", [] (const juce::File& d) { return wavEndingInALyingChunk (d.getChildFile ("info.wav"), "LIST", "INFO"); }, "loaded 64 44100" },
        { "aiff claiming 2^31 frames without a sound chunk", [] (const juce::File& d) { return writeAiff (d.getChildFile ("nossnd.aiff"), { 1, 0x7fffffff, 16, 44100.0, 0 }); }, "" },
        { "flac claiming 2^36 frames", [] (const juce::File& d) { return writePatchedFlac (d.getChildFile ("long.flac"), 64, 13, { 0x0f, 0xff, 0xff, 0xff, 0xff }); }, "loaded" },
        { "flac claiming 8 channels", [] (const juce::File& d) { return writePatchedFlac (d.getChildFile ("eight.flac"), 64, 12, { 0x0e }); }, "" },
        { "flac, truncated", [] (const juce::File& d) { return truncatedCopy (writePatchedFlac (d.getChildFile ("cut.flac"), 4096, 0, {}), 60); }, "" },
        { "ogg, truncated", [&] (const juce::File& d) {
             auto f = d.getChildFile ("cut.ogg");
             writeSound (f, ogg, 44100.0, 16, { sine (20000, 441.0, 44100.0, 0.5f) });
             return truncatedCopy (f, 200);
         },
          "" },
        // Not regular files: opening a FIFO would wait for a writer forever.
        { "a FIFO named like a sound", [] (const juce::File& d) {
             auto f = d.getChildFile ("pipe.wav");
             f.deleteFile();
             mkfifo (f.getFullPathName().toRawUTF8(), 0600);
             return f;
         },
          "refused" },
        { "a link to a FIFO", [] (const juce::File& d) {
             auto f = d.getChildFile ("linked.aiff");
             f.deleteFile();
             symlink (d.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8());
             return f;
         },
          "refused" },
        { "a device named like a sound", [] (const juce::File& d) {
             auto f = d.getChildFile ("zero.flac");
             f.deleteFile();
             symlink ("/dev/zero", f.getFullPathName().toRawUTF8());
             return f;
         },
          "refused" },
        { "a folder named like a sound", [] (const juce::File& d) { auto f = d.getChildFile ("folder.wav"); f.createDirectory(); return f; }, "refused" },
        // Metadata claiming gigabytes: the framework's readers allocate the claim, and read into
        // the block even when the allocation failed.
        { "wav, bext claiming 4 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("bext.wav"), false, "bext", 0xf0000000u, false); }, "loaded 64 44100" },
        { "wav, smpl claiming 4 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("smpl.wav"), false, "smpl", 0xf0000000u, false); }, "loaded 64 44100" },
        { "wav, inst claiming 2 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("inst.wav"), false, "inst", 0x80000000u, false); }, "loaded 64 44100" },
        { "wav, cue claiming 3 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("cue.wav"), false, "cue ", 0xc0000000u, false); }, "loaded 64 44100" },
        { "wav, iXML claiming 2 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("ixml.wav"), false, "iXML", 0x7ffffff0u, false); }, "loaded 64 44100" },
        { "wav, bext claiming 4 GB before everything", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("bextfirst.wav"), false, "bext", 0xf0000000u, true); }, "refused" },
        { "aiff, INST claiming 4 GB after the sound", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("inst.aiff"), true, "INST", 0xf0000000u, false); }, "loaded 64 44100" },
        { "aiff, INST claiming 4 GB before everything", [] (const juce::File& d) { return withLyingChunk (d.getChildFile ("instfirst.aiff"), true, "INST", 0xf0000000u, true); }, "refused" },
        // Runs of zero bytes, walked eight at a time by the framework's readers (minutes for 2 GB).
        { "wav followed by 2 GB of zeros", [] (const juce::File& d) { return followedByZeros (d.getChildFile ("zeros.wav"), false, (int64_t) 2 << 30, false); }, "loaded 64 44100" },
        { "aiff followed by 2 GB of zeros", [] (const juce::File& d) { return followedByZeros (d.getChildFile ("zeros.aiff"), true, (int64_t) 2 << 30, false); }, "loaded 64 44100" },
        { "wav of 256 MB of zeros after its format", [] (const juce::File& d) { return followedByZeros (d.getChildFile ("onlyzeros.wav"), false, (int64_t) 256 << 20, true); }, "refused" },
        { "aiff of 256 MB of zeros after its format", [] (const juce::File& d) { return followedByZeros (d.getChildFile ("onlyzeros.aiff"), true, (int64_t) 256 << 20, true); }, "refused" },
        // The same readers still take good files.
        { "wav, 256 channels", [] (const juce::File& d) { return writeWav (d.getChildFile ("many.wav"), { 1, 256, 44100, 16, 20 }); }, "loaded 20 44100" },
        { "rf64, mono", [] (const juce::File& d) { WavFields w; w.rf64 = true; return writeWav (d.getChildFile ("plain.rf64.wav"), w); }, "loaded 64 44100" },
        { "aiff, mono", [] (const juce::File& d) { return writeAiff (d.getChildFile ("plain.aiff"), {}); }, "loaded 64 44100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = c.make (folder);
        const auto result = loadInChildProcess (file, 20000).outcome;

        if (juce::String (c.outcome).isEmpty())
        {
            EXPECT_TRUE (result == "refused" || result.startsWith ("loaded ")) << result;
        }
        else
        {
            EXPECT_TRUE (result.startsWith (c.outcome)) << result;
        }
    }
}

//==============================================================================
// Ogg Vorbis and FLAC files with long runs of zero bytes (or noise, or broken pages) where their
// structure should go on: at the end (a recording preallocated, or cut off by a crash), instead of
// the sound, or between the headers and the sound; and good but unusual files followed by such a
// run, which still load whole. Each load runs in a child process whose CPU time is bounded. The
// runs of zeros are holes in sparse files, so a gigabyte costs nothing to write.

constexpr int64_t megabytes = (int64_t) 1 << 20;
constexpr int64_t gigabyte = (int64_t) 1 << 30;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** `seconds` of a mono tone at `rate` through one of the framework's writers. */
juce::File toneFile (const juce::File& file, juce::AudioFormat& format, double seconds, double rate, double frequency = 441.0)
{
    writeSound (file, format, rate, 16, { sine ((int) std::lround (seconds * rate), frequency, rate, 0.5f) });
    return file;
}

/** Where an Ogg file's sound starts: its first page past the headers (whose granule positions are 0). */
size_t oggSoundStart (const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const uint8_t*> (bytes.getData());
    size_t pos = 0;

    while (pos + 27 <= bytes.getSize() && juce::ByteOrder::littleEndianInt64 (p + pos + 6) == 0)
    {
        const auto* lacing = p + pos + 27;
        const int segments = p[pos + 26];
        pos += 27 + (size_t) segments;
        for (int i = 0; i < segments; ++i)
            pos += lacing[i];
    }

    return pos;
}

/** Where a FLAC file's frames start: after its last metadata block. */
size_t flacFramesStart (const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const uint8_t*> (bytes.getData());
    size_t pos = 4;

    for (bool last = false; ! last && pos + 4 <= bytes.getSize();)
    {
        last = (p[pos] & 0x80) != 0;
        pos += 4 + (size_t) ((p[pos + 1] << 16) | (p[pos + 2] << 8) | p[pos + 3]);
    }

    return pos;
}

enum class Zeros
{
    atEnd,          // the whole file, then the zeros
    insteadOfSound, // the headers, then the zeros
    beforeSound     // the headers, the zeros, then the sound
};

/** Rewrites a good Ogg or FLAC file with `count` zero bytes put in, as a hole. */
juce::File withZeros (const juce::File& file, Zeros where, int64_t count)
{
    const auto bytes = bytesOf (file);
    const auto* data = static_cast<const char*> (bytes.getData());
    const bool ogg = file.hasFileExtension ("ogg");
    const auto split = where == Zeros::atEnd ? bytes.getSize() : (ogg ? oggSoundStart (bytes) : flacFramesStart (bytes));

    file.replaceWithData (data, split);
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) ((int64_t) split + count)), 0);

    if (where == Zeros::beforeSound)
    {
        juce::FileOutputStream out (file); // appends
        out.write (data + split, bytes.getSize() - split);
    }

    return file;
}

/** Sets the length a FLAC file's stream information claims, in frames; 0 is "not known", as an
    encoder that cannot seek back to its header leaves it. */
juce::File withFlacLength (const juce::File& file, uint64_t frames)
{
    auto bytes = bytesOf (file);
    auto* info = static_cast<uint8_t*> (bytes.getData()) + 8;
    info[13] = (uint8_t) ((info[13] & 0xf0) | ((frames >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i)
        info[14 + i] = (uint8_t) ((frames >> (8 * (3 - i))) & 0xff);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

/** A good FLAC file with a padding block of `paddingBytes` and a picture block of `pictureBytes`
    of image data after its stream information, as taggers leave them. */
juce::File withPaddingAndPicture (const juce::File& file, int paddingBytes, int pictureBytes)
{
    const auto bytes = bytesOf (file);
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto block = [] (juce::MemoryOutputStream& out, int type, int length) {
        out.writeByte ((char) type);
        out.writeByte ((char) (length >> 16));
        out.writeShortBigEndian ((short) (length & 0xffff));
    };

    juce::MemoryOutputStream out;
    out.write (data, 42); // "fLaC" and the stream information, which is not the last block here
    block (out, 1, paddingBytes);
    out.writeRepeatedByte (0, (size_t) paddingBytes);

    const juce::String mime ("image/png");
    block (out, 6, 32 + mime.length() + pictureBytes);
    out.writeIntBigEndian (3); // the front cover
    out.writeIntBigEndian (mime.length());
    out.write (mime.toRawUTF8(), (size_t) mime.length());
    out.writeIntBigEndian (0); // no description
    for (int field : { 600, 600, 24, 0, pictureBytes })
        out.writeIntBigEndian (field);
    juce::Random bits (7);
    for (int i = 0; i < pictureBytes; ++i)
        out.writeByte ((char) bits.nextInt (256));

    out.write (data + 42, bytes.getSize() - 42);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** A good Ogg file with `count` bytes of junk between its headers and its sound. */
juce::File withJunkBeforeSound (const juce::File& file, int count)
{
    const auto bytes = bytesOf (file);
    const auto split = oggSoundStart (bytes);
    juce::MemoryOutputStream out;
    out.write (bytes.getData(), split);
    out.writeRepeatedByte (0x55, (size_t) count);
    out.write (static_cast<const char*> (bytes.getData()) + split, bytes.getSize() - split);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** A good Ogg file with `count` bytes of would-be pages between its headers and its sound:
    copies of its first sound page's header, each saying it holds nothing, their checksums wrong. */
juce::File withBrokenPagesBeforeSound (const juce::File& file, int count)
{
    const auto bytes = bytesOf (file);
    const auto split = oggSoundStart (bytes);
    uint8_t empty[27];
    std::memcpy (empty, static_cast<const char*> (bytes.getData()) + split, 27);
    empty[26] = 0;

    juce::MemoryOutputStream out;
    out.write (bytes.getData(), split);
    for (int i = 0; i < count / 27; ++i)
        out.write (empty, 27);
    out.write (static_cast<const char*> (bytes.getData()) + split, bytes.getSize() - split);
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

/** A good file followed by `count` bytes of noise. */
juce::File withNoiseAtEnd (const juce::File& file, int count)
{
    juce::MemoryOutputStream noise;
    juce::Random bits (11);
    for (int i = 0; i < 1 << 14; ++i)
        noise.writeInt (bits.nextInt());

    juce::FileOutputStream out (file); // appends
    for (int i = 0; i < count / (int) noise.getDataSize(); ++i)
        out.write (noise.getData(), noise.getDataSize());
    return file;
}

/** A good file behind an ID3v2 tag of `count` bytes, as some taggers put before a FLAC stream. */
juce::File behindId3Tag (const juce::File& file, int count)
{
    const auto bytes = bytesOf (file);
    juce::MemoryOutputStream out;
    out.write ("ID3\x04\x00\x00", 6);
    for (int shift : { 21, 14, 7, 0 })
        out.writeByte ((char) ((count >> shift) & 0x7f));
    out.writeRepeatedByte ('T', (size_t) count);
    out << bytes;
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

TEST (LoadSampleFile, CodedFilesWithLongZeroRunsLoadOrAreRefusedAtOnce)
{
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    const auto folder = scratchFolder().getChildFile ("zero-runs");
    folder.createDirectory();

    const auto ogg2s = [&] (const juce::File& d) { return toneFile (d.getChildFile ("tone.ogg"), ogg, 2.0, 48000.0); };
    const auto flac2s = [&] (const juce::File& d) { return toneFile (d.getChildFile ("tone.flac"), flac, 2.0, 48000.0); };

    const struct
    {
        const char* label;
        std::function<juce::File (const juce::File&)> make;
        const char* outcome; // "refused", or what "loaded <count> <rate>" starts with
    } cases[] = {
        { "ogg + 4 MB of zeros at the end", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::atEnd, 4 * megabytes); }, "loaded 96000 48000" },
        { "ogg + 16 MB of zeros at the end", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::atEnd, 16 * megabytes); }, "loaded 96000 48000" },
        { "ogg + 64 MB of zeros at the end", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::atEnd, 64 * megabytes); }, "loaded 96000 48000" },
        { "ogg + 256 MB of zeros at the end", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::atEnd, 256 * megabytes); }, "loaded 96000 48000" },
        { "ogg + 1 GB of zeros at the end", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::atEnd, gigabyte); }, "loaded 96000 48000" },
        { "ogg headers, then 1 GB of zeros", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::insteadOfSound, gigabyte); }, "refused" },
        { "ogg + 64 MB of noise at the end", [&] (const juce::File& d) { return withNoiseAtEnd (ogg2s (d), 64 << 20); }, "loaded 96000 48000" },
        { "ogg, 16 MB of broken pages between the headers and the sound", [&] (const juce::File& d) { return withBrokenPagesBeforeSound (ogg2s (d), 16 << 20); }, "refused" },
        { "ogg, 1 GB of zeros between the headers and the sound", [&] (const juce::File& d) { return withZeros (ogg2s (d), Zeros::beforeSound, gigabyte); }, "refused" },
        { "flac, 1 GB of zeros before the frames", [&] (const juce::File& d) { return withZeros (flac2s (d), Zeros::beforeSound, gigabyte); }, "refused" },
        { "flac header, then 1 GB of zeros", [&] (const juce::File& d) { return withZeros (flac2s (d), Zeros::insteadOfSound, gigabyte); }, "refused" },
        // Its length unknown, the framework's reader decodes to the end to count the frames.
        { "flac of unknown length + 1 GB of zeros at the end", [&] (const juce::File& d) { return withZeros (withFlacLength (flac2s (d), 0), Zeros::atEnd, gigabyte); }, "loaded 96000 48000" },
        // What the header claims beyond the frames is silence, read without a search through the zeros.
        { "flac claiming 4 times its length + 1 GB of zeros", [&] (const juce::File& d) { return withZeros (withFlacLength (flac2s (d), 4 * 96000), Zeros::atEnd, gigabyte); }, "loaded 384000 48000" },
        // Unusual but good files still load whole, and the longest only as far as 60 seconds.
        { "ogg of 90 s + 64 MB of zeros: its first 60 s", [&] (const juce::File& d) { return withZeros (toneFile (d.getChildFile ("long.ogg"), ogg, 90.0, 8000.0), Zeros::atEnd, 64 * megabytes); }, "loaded 480000 8000" },
        { "flac of 90 s and unknown length + 1 GB of zeros: its first 60 s", [&] (const juce::File& d) {
             return withZeros (withFlacLength (toneFile (d.getChildFile ("long.flac"), flac, 90.0, 8000.0), 0), Zeros::atEnd, gigabyte);
         },
          "loaded 480000 8000" },
        { "chained ogg of two streams + 64 MB of zeros", [&] (const juce::File& d) {
             auto joined = bytesOf (toneFile (d.getChildFile ("first.ogg"), ogg, 1.0, 48000.0, 441.0));
             const auto second = bytesOf (toneFile (d.getChildFile ("second.ogg"), ogg, 1.5, 48000.0, 882.0));
             joined.append (second.getData(), second.getSize());
             auto f = d.getChildFile ("chained.ogg");
             f.replaceWithData (joined.getData(), joined.getSize());
             return withZeros (f, Zeros::atEnd, 64 * megabytes);
         },
          "loaded 120000 48000" },
        { "flac with 8 MB of padding and a 2 MB picture, of unknown length + 1 GB of zeros", [&] (const juce::File& d) {
             return withZeros (withFlacLength (withPaddingAndPicture (flac2s (d), 8 << 20, 2 << 20), 0), Zeros::atEnd, gigabyte);
         },
          "loaded 96000 48000" },
        { "flac behind an ID3 tag, of unknown length + 1 GB of zeros", [&] (const juce::File& d) { return withZeros (behindId3Tag (withFlacLength (flac2s (d), 0), 3000), Zeros::atEnd, gigabyte); }, "loaded 96000 48000" },
        { "ogg with 4 KB of junk between its headers and its sound + 64 MB of zeros", [&] (const juce::File& d) { return withZeros (withJunkBeforeSound (ogg2s (d), 4096), Zeros::atEnd, 64 * megabytes); }, "loaded 96000 48000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = c.make (folder);
        const auto load = loadInChildProcess (file, 20000);
        std::printf ("    %-80s %-20s %.3f s CPU\n", c.label, load.outcome.toRawUTF8(), load.cpuSeconds);

        EXPECT_TRUE (load.outcome.startsWith (c.outcome)) << load.outcome;
        EXPECT_GE (load.cpuSeconds, 0.0);
        EXPECT_LT (load.cpuSeconds, 2.0);
        file.deleteFile();
    }
}

} // namespace
} // namespace vyra::tessarin
