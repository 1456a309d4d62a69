// What the Ogg and FLAC decoders are handed of a file that goes on and on in a shape they would
// follow: a real file, then a terabyte of well-formed Ogg pages or of noise where FLAC frames
// should be, made up as it is read. The decoder sees no more than 60 seconds of the file's sound
// could fill, and the check that decides where its view ends reads only a bounded part.

#include "rack/CodedSoundView.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vyra::tessarin
{
namespace
{

/** Two seconds of a mono tone at 48 kHz through one of the framework's writers, in memory. */
juce::MemoryBlock codedTone (juce::AudioFormat& format)
{
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream, 48000.0, 1, 16, {}, 5));

    if (writer == nullptr)
    {
        delete stream;
        return {};
    }

    juce::AudioBuffer<float> tone (1, 96000);

    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, 0.5f * (float) std::sin (0.0577 * i));

    writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    writer.reset(); // finishes the file
    return bytes;
}

constexpr int64_t oggFullPageBytes = 27 + 255 + 255 * 255;
constexpr int64_t giveUpAfter = (int64_t) 512 << 20;

/** `file`, then bytes made up to a length of a terabyte: full Ogg pages of the same stream, or
    noise. Counts the bytes it is asked to read, and reads nothing more once that passes
    giveUpAfter, so a check that would walk it all fails instead of taking hours. */
class EndlessStream final : public juce::InputStream
{
public:
    EndlessStream (juce::MemoryBlock fileBytes, bool oggPages, int64_t* bytesRead)
        : file (std::move (fileBytes)), pages (oggPages), readCount (bytesRead)
    {
        if (pages)
        {
            // A page of one packet that goes on and on: no packet ends, so no granule position.
            std::memcpy (page.data(), file.getData(), 27); // the first page's header: its serial number
            page[5] = 1;
            std::fill (page.begin() + 6, page.begin() + 14, (uint8_t) 0xff);
            page[26] = 255;
            std::fill (page.begin() + 27, page.begin() + 27 + 255, (uint8_t) 255);
            std::fill (page.begin() + 27 + 255, page.end(), (uint8_t) 0x55);

            ogg_page og { page.data(), 27 + 255, page.data() + 27 + 255, 255 * 255 };
            ogg_page_checksum_set (&og);
        }
    }

    juce::int64 getTotalLength() override { return (juce::int64) 1 << 40; }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = std::clamp<juce::int64> (newPosition, 0, getTotalLength());
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        const auto n = *readCount > giveUpAfter ? 0 : (int) std::min<juce::int64> (maxBytes, getTotalLength() - position);
        auto* out = static_cast<uint8_t*> (destination);

        for (int i = 0; i < n; ++i)
            out[i] = byteAt (position + i);

        position += n;
        *readCount += n;
        return n;
    }

private:
    uint8_t byteAt (int64_t at) const
    {
        if (at < (int64_t) file.getSize())
            return static_cast<const uint8_t*> (file.getData())[at];

        if (! pages)
            return (uint8_t) ((uint64_t) at * 0x9e3779b97f4a7c15ull >> 56);

        return page[(size_t) ((at - (int64_t) file.getSize()) % oggFullPageBytes)];
    }

    const juce::MemoryBlock file;
    const bool pages;
    int64_t* readCount;
    std::vector<uint8_t> page = std::vector<uint8_t> ((size_t) oggFullPageBytes);
    juce::int64 position = 0;
};

TEST (CodedSoundView, ADecoderSeesNoMoreThanSixtySecondsOfSoundCouldFill)
{
    juce::OggVorbisAudioFormat ogg;
    juce::FlacAudioFormat flac;
    const auto oggFile = codedTone (ogg);
    const auto flacFile = codedTone (flac);
    ASSERT_GT (oggFile.getSize(), 0u);
    ASSERT_GT (flacFile.getSize(), 0u);

    // 60 seconds of 48 kHz mono, stored as verbatim as any codec could, with the headers' room.
    constexpr int64_t reasonable = ((int64_t) 128 << 20);

    int64_t oggChecked = 0;
    const auto oggView = oggPagesView (std::make_unique<EndlessStream> (oggFile, true, &oggChecked));
    ASSERT_NE (oggView, nullptr);
    EXPECT_GT (oggView->getTotalLength(), (juce::int64) oggFile.getSize());
    EXPECT_LT (oggView->getTotalLength(), reasonable);
    EXPECT_EQ ((oggView->getTotalLength() - (juce::int64) oggFile.getSize()) % oggFullPageBytes, 0) << "the view ends at a page's end";
    EXPECT_LT (oggChecked, reasonable);

    int64_t flacChecked = 0;
    const auto flacView = flacFramesView (std::make_unique<EndlessStream> (flacFile, false, &flacChecked));
    ASSERT_NE (flacView, nullptr);
    EXPECT_GT (flacView->getTotalLength(), (juce::int64) flacFile.getSize());
    EXPECT_LT (flacView->getTotalLength(), reasonable);
    EXPECT_LT (flacChecked, (int64_t) 1 << 20);

    // Read through, the views end where they said, and the decoders' reads stop there.
    std::vector<char> sink (1 << 20);
    int64_t total = 0;

    for (int n; (n = flacView->read (sink.data(), (int) sink.size())) > 0;)
        total += n;

    EXPECT_EQ (total, flacView->getTotalLength());
    EXPECT_TRUE (flacView->isExhausted());
}

} // namespace
} // namespace vyra::tessarin
