// Samples: the built-in snow, and a table of small sound files written here (each format, mono and
// stereo, too short, truncated, a header lying about its length or rate, not a sound, missing),
// each of which loads or fails as it should.

#include "rack/SampleData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vyra::tessarin
{
namespace
{

juce::File scratchFolder()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("vyra-sample-tests-" + juce::String (juce::Time::currentTimeMillis()));
        f.createDirectory();
        return f;
    }();
    return folder;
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
    int64_t count;              // expected sample count when it loads; -1: check with `check`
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
          [&] (const juce::File& d)
          {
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

} // namespace
} // namespace vyra::tessarin
