#include "rack/SampleData.h"

#include "rack/CodedSoundView.h"
#include "rack/PlainSoundView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <sys/stat.h>

namespace vyra::tessarin
{
namespace
{
SamplePtr buildSnowSample()
{
    constexpr int length = 96000;
    constexpr double rate = 48000.0;
    constexpr double seconds = length / rate;
    constexpr double twoPi = 6.283185307179586476925286766559;

    auto snow = std::make_shared<SampleData>();
    snow->samples.assign ((size_t) length, 0.0f);
    snow->sampleRate = rate;
    snow->rootNote = 60.0f;
    snow->name = snowSampleName;
    auto& out = snow->samples;

    // Breath: white noise from the usual 48-bit generator through a gentle one-pole low-pass.
    std::vector<float> noise ((size_t) length);
    uint64_t state = 2026;
    float lowPass = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        state = state * uint64_t (25214903917) + uint64_t (11);
        const auto bits = (uint32_t) (state >> 16);
        const auto u = std::min ((float) ((double) bits * 0x1p-32), 0.99999988f);
        lowPass += (2.0f * u - 1.0f - lowPass) * 0.08f;
        noise[(size_t) i] = lowPass;
    }

    // Tone: fourteen partials of middle C, each wobbling slowly; every frequency completes a
    // whole number of cycles in the two seconds, so the sound loops without a seam.
    for (int j = 1; j <= 14; ++j)
    {
        const double f = std::round (j * 261.6255653 * seconds) / seconds;
        const double w = std::round (j * 0.7 * seconds) / seconds;
        const double a = (1.0 / std::pow ((double) j, 1.3)) * ((j % 2) != 0 ? 1.0 : 0.6);

        for (int k = 0; k < length; ++k)
        {
            const double t = k / rate;
            out[(size_t) k] += (float) (a * std::sin (twoPi * f * t) * (0.75 + 0.25 * std::sin (twoPi * w * t + j)));
        }
    }

    // The breath rides on the tone, faded in and out so both ends are pure tone.
    float peak = 0.000001f;

    for (int k = 0; k < length; ++k)
    {
        const float fade = std::min ((float) std::min (k, length - 1 - k) / 2400.0f, 1.0f);
        const float x = out[(size_t) k];
        const float y = x + (0.4f + 0.6f * std::abs (x)) * (noise[(size_t) k] * 0.9f * fade);
        out[(size_t) k] = y;
        peak = std::max (peak, std::abs (y));
    }

    const float gain = 0.9f / peak;

    for (auto& s : out)
        s *= gain;

    return snow;
}

enum class Container
{
    wav,
    aiff,
    flac,
    ogg
};

/** The formats a sample may come from, in the order they are asked. Windows Media has no reader
        outside Windows, so its files find no format here. */
struct SampleFormats
{
    SampleFormats()
    {
        add (new juce::WavAudioFormat(), Container::wav);
        add (new juce::AiffAudioFormat(), Container::aiff);
#if JUCE_USE_FLAC
        add (new juce::FlacAudioFormat(), Container::flac);
#endif
#if JUCE_USE_OGGVORBIS
        add (new juce::OggVorbisAudioFormat(), Container::ogg);
#endif
    }

    // WAV and AIFF store plain PCM: the file size gives the most frames they can hold.
    bool storesPlainFrames (int index) const noexcept { return containers[(size_t) index] == Container::wav || containers[(size_t) index] == Container::aiff; }

    juce::OwnedArray<juce::AudioFormat> formats;
    std::vector<Container> containers;

private:
    void add (juce::AudioFormat* format, Container container)
    {
        formats.add (format);
        containers.push_back (container);
    }
};

// A codec packs at most this many frames into one byte of file (digital silence in long FLAC
// blocks comes nearest); a compressed header claiming more than this is lying.
constexpr int64_t maxFramesPerCompressedByte = 4096;

// Frames decoded per read: keeps the scratch buffer small whatever channel count a file claims.
constexpr int scratchFloats = 1 << 18;

// The framework's WAV and AIFF readers decode in passes of this many bytes: a wider frame
// reads nothing per pass, forever, and a frame of no bytes (0 bits) divides by zero. So a
// file must claim a channel count and sample size that fit well inside one pass.
constexpr int readerPassBytes = 5760;
constexpr unsigned int maxChannels = 256;
static_assert (maxChannels * 4 <= readerPassBytes, "a frame of the widest samples must fit in one pass");

/** Only a regular file (or a link to one) is opened: a FIFO would block the open until some
        writer comes, and a device or folder is no sound. */
bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

/** What the reader reports, checked before anything is read: 1..256 channels, whole bytes of
        8 to 32 bits for the plain formats (1 to 32 bits for the codecs), at least 16 frames. */
bool readerClaimsAUsableShape (const juce::AudioFormatReader& reader, bool plainFrames)
{
    const auto bits = reader.bitsPerSample;
    const bool bitsUsable = plainFrames ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                        : (bits >= 1 && bits <= 32);

    return reader.numChannels >= 1 && reader.numChannels <= maxChannels && bitsUsable
           && reader.lengthInSamples >= 16;
}

SamplePtr readSample (const juce::File& file)
{
    const SampleFormats known;
    std::unique_ptr<juce::AudioFormatReader> reader;
    int formatIndex = -1;
    int64_t soundBytes = -1; // for WAV and AIFF: the sound bytes the file holds

    const bool claimed = std::any_of (known.formats.begin(), known.formats.end(),
                                      [&] (auto* format) { return format->canHandleFile (file); });

    if (! claimed || ! isRegularFile (file))
        return nullptr;

    for (int i = 0; i < known.formats.size() && reader == nullptr; ++i)
    {
        auto* format = known.formats[i];

        if (! format->canHandleFile (file))
            continue;

        std::unique_ptr<juce::InputStream> stream = file.createInputStream();

        if (stream == nullptr)
            continue;

        // WAV and AIFF readers see only the format and the sound: their own chunk walks trust
        // every length and step through zeros eight bytes at a time. The codecs see the file
        // only as far as its pages or frames go: their libraries search long runs of zeros.
        if (known.storesPlainFrames (i))
        {
            const bool wav = known.containers[(size_t) i] == Container::wav;
            auto view = wav ? wavSoundView (std::move (stream)) : aiffSoundView (std::move (stream));

            if (! view.has_value())
                continue;

            stream = std::move (view->stream);
            soundBytes = view->soundBytes;
        }
        else
        {
            const bool flac = known.containers[(size_t) i] == Container::flac;
            stream = flac ? flacFramesView (std::move (stream)) : oggPagesView (std::move (stream));

            if (stream == nullptr)
                continue;
        }

        reader.reset (format->createReaderFor (stream.release(), true));
        formatIndex = i;
    }

    if (reader == nullptr || ! readerClaimsAUsableShape (*reader, known.storesPlainFrames (formatIndex)))
        return nullptr;

    const int channels = (int) reader->numChannels;
    const double fileRate = std::isfinite (reader->sampleRate) ? reader->sampleRate : 0.0;
    int64_t count = reader->lengthInSamples;
    count = std::min (count, fileRate > 0.0 ? (int64_t) std::floor (60.0 * std::min (fileRate, 1.0e12)) : (int64_t) 0);

    const auto fileBytes = std::max ((int64_t) 0, (int64_t) file.getSize());

    if (known.storesPlainFrames (formatIndex))
    {
        const int64_t bytesPerFrame = std::max ((int64_t) 1, (int64_t) channels * (int64_t) ((reader->bitsPerSample + 7) / 8));
        count = std::min (count, std::max ((int64_t) 0, soundBytes) / bytesPerFrame);
    }
    else
    {
        count = std::min (count, fileBytes * maxFramesPerCompressedByte);
    }

    auto sample = std::make_shared<SampleData>();
    sample->samples.assign ((size_t) std::max ((int64_t) 0, count), 0.0f);
    sample->sampleRate = fileRate > 0.0 ? fileRate : 48000.0;
    sample->rootNote = 60.0f;
    sample->name = file.getFileNameWithoutExtension();

    const int chunk = std::max (16, scratchFloats / channels);
    juce::AudioBuffer<float> scratch (channels, chunk);
    const float scale = 1.0f / (float) channels;
    auto* dest = sample->samples.data();

    for (int64_t start = 0; start < count; start += chunk)
    {
        const int frames = (int) std::min ((int64_t) chunk, count - start);
        scratch.clear();

        if (! reader->read (scratch.getArrayOfWritePointers(), channels, start, frames))
            return nullptr;

        for (int c = 0; c < channels; ++c)
        {
            const float* src = scratch.getReadPointer (c);

            for (int j = 0; j < frames; ++j)
                dest[start + j] += src[j] * scale;
        }
    }

    float peak = 0.000001f;

    for (auto& s : sample->samples)
    {
        if (! std::isfinite (s))
            s = 0.0f;

        peak = std::max (peak, std::abs (s));
    }

    if (peak > 1.0f)
        for (auto& s : sample->samples)
            s /= peak;

    return sample;
}
} // namespace

SamplePtr snowSample()
{
    static const SamplePtr snow = buildSnowSample();
    return snow;
}

SamplePtr loadSampleFile (const juce::File& file)
{
    try
    {
        return readSample (file);
    }
    catch (...)
    {
        // A file that makes a decoder or the allocator give up is simply not a sound we can read.
        return nullptr;
    }
}

SamplePtr findOrLoadSample (SampleCache& cache, const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;

    if (auto found = cache.find (path); found != cache.end())
        return found->second;

    auto sample = loadSampleFile (juce::File (path));
    cache[path] = sample;
    return sample;
}

} // namespace vyra::tessarin
