#include "rack/CodedSoundView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vyra::tessarin
{
namespace
{
/** The first `end` bytes of a source stream. With a zero-run limit, a run of that many zero
    bytes at or after `guardFrom` ends the stream where the run reaches the limit. */
class CutStream final : public juce::InputStream
{
public:
    CutStream (std::unique_ptr<juce::InputStream> sourceStream, int64_t endByte, int64_t guardStart = 0, int64_t zeroLimit = 0)
        : source (std::move (sourceStream)), end (endByte), guardFrom (guardStart), zeroRunLimit (zeroLimit)
    {
    }

    juce::int64 getTotalLength() override { return end; }
    bool isExhausted() override { return position >= end; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = std::clamp<juce::int64> (newPosition, 0, end);
        zeroRun = 0;
        return true;
    }

    int read (void* destination, int maxBytes) override
    {
        const auto wanted = (int) std::clamp<juce::int64> (end - position, 0, std::max (maxBytes, 0));

        if (wanted == 0)
            return 0;

        int got = source->setPosition (position) ? std::max (source->read (destination, wanted), 0) : 0;

        if (got < wanted) // the file is shorter than it was: it ends here
            end = position + got;

        got = keptBeforeLongZeroRun (static_cast<const uint8_t*> (destination), got);
        position += got;
        return got;
    }

private:
    /** How many of `count` bytes read at `position` come before a run of zeros reaches the limit
        (where the stream then ends). */
    int keptBeforeLongZeroRun (const uint8_t* bytes, int count)
    {
        if (zeroRunLimit <= 0)
            return count;

        for (int i = 0; i < count; ++i)
        {
            if (bytes[i] != 0 || position + i < guardFrom)
            {
                zeroRun = 0;
            }
            else if (++zeroRun >= zeroRunLimit)
            {
                end = position + i + 1;
                return i + 1;
            }
        }

        return count;
    }

    const std::unique_ptr<juce::InputStream> source;
    int64_t end;
    const int64_t guardFrom, zeroRunLimit;
    int64_t position = 0, zeroRun = 0;
};

// The walks read through a buffer of a few pages, so each byte they look at is read about once.
constexpr int walkBufferBytes = 1 << 18;

bool readAt (juce::InputStream& in, int64_t position, void* destination, int bytes)
{
    return in.setPosition (position) && in.read (destination, bytes) == bytes;
}

/** Up to `bytes` bytes from `position`, fewer where the stream ends. */
std::vector<uint8_t> readUpTo (juce::InputStream& in, int64_t position, int bytes)
{
    std::vector<uint8_t> out ((size_t) std::max (bytes, 0));
    const int got = in.setPosition (position) ? std::max (in.read (out.data(), (int) out.size()), 0) : 0;
    out.resize ((size_t) got);
    return out;
}

// Sound bytes a codec could take for one frame of samples (all channels at one instant) at most:
// 32-bit samples stored verbatim, plus a side channel's extra bit and the frame headers of the
// shortest blocks, for FLAC; Vorbis never comes near it.
constexpr int64_t maxCodedBytesPerChannelSample = 5;
constexpr int64_t maxCodedFrameOverhead = 4;

int64_t bytesFor60Seconds (int64_t rate, int64_t channels) noexcept
{
    return 60 * rate * (channels * maxCodedBytesPerChannelSample + maxCodedFrameOverhead);
}

//==============================================================================
// Bytes of would-be pages found to be broken (a wrong checksum, cut off) that are looked at in
// all before the series is taken to end: a damaged page or two costs a page each.
constexpr int64_t oggBrokenBytesChecked = (int64_t) 4 << 20;

constexpr int oggLongestPage = 27 + 255 + 255 * 255;

bool isOggPageHeader (const uint8_t* p) noexcept
{
    return std::memcmp (p, "OggS", 4) == 0 && p[4] == 0;
}

/** The Ogg checksum: CRC-32 with polynomial 0x04c11db7, no reflection, starting from 0. */
constexpr auto oggChecksumTable = [] {
    std::array<uint32_t, 256> table {};

    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t r = i << 24;

        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;

        table[i] = r;
    }

    return table;
}();

uint32_t oggChecksum (const uint8_t* bytes, size_t count) noexcept
{
    uint32_t crc = 0;

    for (size_t i = 0; i < count; ++i)
        crc = (crc << 8) ^ oggChecksumTable[((crc >> 24) ^ bytes[i]) & 0xff];

    return crc;
}

/** Where the first page header at or after `from` and before `before` begins, or -1. Looks in
    small steps, so the cost is that of the bytes stepped over. */
int64_t findOggPage (juce::InputStream& in, int64_t from, int64_t before)
{
    constexpr int step = 256;
    uint8_t bytes[step + 4];

    for (; from < before; from += step)
    {
        const int wanted = (int) std::min<int64_t> (step, before - from) + 4;
        const int got = in.setPosition (from) ? std::max (in.read (bytes, wanted), 0) : 0;

        for (int i = 0; i + 5 <= got; ++i)
            if (from + i < before && isOggPageHeader (bytes + i))
                return from + i;

        if (got < wanted)
            break;
    }

    return -1;
}

/** Reads the page whose header starts at `pos` into `page`: its length when it is whole and its
    checksum holds, else 0 with `bytesChecked` the bytes it took to find out. */
int readWholeOggPage (juce::InputStream& in, int64_t pos, int64_t fileBytes, uint8_t* page, int& bytesChecked)
{
    bytesChecked = 27;

    if (! readAt (in, pos, page, 27) || ! isOggPageHeader (page) || ! readAt (in, pos + 27, page + 27, page[26]))
        return 0;

    const int segments = page[26];
    int length = 27 + segments;

    for (int i = 0; i < segments; ++i)
        length += page[27 + i];

    bytesChecked = length;

    if (pos + length > fileBytes || ! readAt (in, pos + 27 + segments, page + 27 + segments, length - 27 - segments))
        return 0;

    const auto stored = juce::ByteOrder::littleEndianInt (page + 22);
    std::memset (page + 22, 0, 4);
    return oggChecksum (page, (size_t) length) == stored ? length : 0;
}

/** The end of the last page of the series walked from the first: each page whole and with a
    checksum that holds, beginning within oggGapWithin bytes of the end of the one before (or
    of the file's start). */
int64_t endOfOggPages (juce::InputStream& in, int64_t fileBytes)
{
    std::vector<uint8_t> page ((size_t) oggLongestPage);
    int64_t first = -1, seriesEnd = 0, budget = oggHeaderAllowance, brokenBytes = 0;
    bool vorbisFound = false;

    for (int64_t pos = 0; first < 0 || seriesEnd - first <= budget;)
    {
        // A little junk or a damaged page between pages is stepped over, as the decoder does.
        pos = findOggPage (in, pos, std::min<int64_t> (fileBytes, seriesEnd + oggGapWithin));

        if (pos < 0)
            break;

        int checked = 0;
        const int length = readWholeOggPage (in, pos, fileBytes, page.data(), checked);

        if (length == 0)
        {
            if ((brokenBytes += checked) > oggBrokenBytesChecked)
                break;

            ++pos;
            continue;
        }

        // The first page of the first Vorbis stream says how much sound 60 seconds can take.
        const int segments = page[26];
        const auto* body = page.data() + 27 + segments;
        const bool beginsStream = (page[5] & 0x02) != 0;

        if (! vorbisFound && beginsStream && length - 27 - segments >= 16 && std::memcmp (body, "\x01vorbis", 7) == 0)
        {
            vorbisFound = true;
            budget += bytesFor60Seconds ((int64_t) juce::ByteOrder::littleEndianInt (body + 12), body[11]);
        }

        if (first < 0)
            first = pos;

        pos = seriesEnd = pos + length;
    }

    return seriesEnd;
}

//==============================================================================
// At most this many metadata blocks: real files have a handful (stream information, seek
// table, comments, pictures, padding).
constexpr int maxFlacMetadataBlocks = 1024;

// Room past the 60 seconds for the frame that holds their end.
constexpr int64_t flacLastFramesSlack = (int64_t) 1 << 20;

bool isFlacFrameSync (const uint8_t* p) noexcept
{
    return p[0] == 0xff && (p[1] & 0xfe) == 0xf8; // fixed (F8) or variable (F9) block sizes
}

/** Where the FLAC stream's own "fLaC" starts, behind any ID3v2 tags, or -1. */
int64_t flacStreamStart (juce::InputStream& in, int64_t fileBytes)
{
    int64_t pos = 0;
    uint8_t head[10];

    for (int tags = 0; tags < 8 && readAt (in, pos, head, 10) && std::memcmp (head, "ID3", 3) == 0; ++tags)
    {
        int64_t size = 0;

        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (head[i] & 0x7f);

        pos += 10 + size;

        if (readAt (in, pos, head, 3) && std::memcmp (head, "3DI", 3) == 0) // the tag's footer
            pos += 10;
    }

    return pos + 4 <= fileBytes && readAt (in, pos, head, 4) && std::memcmp (head, "fLaC", 4) == 0 ? pos : -1;
}
} // namespace

std::unique_ptr<juce::InputStream> oggPagesView (std::unique_ptr<juce::InputStream> file)
{
    const int64_t fileBytes = file->getTotalLength();
    int64_t end = 0;

    {
        juce::BufferedInputStream in (file.get(), walkBufferBytes, false);
        end = endOfOggPages (in, fileBytes);
    }

    if (end <= 0)
        return nullptr;

    return std::make_unique<CutStream> (std::move (file), end);
}

std::unique_ptr<juce::InputStream> flacFramesView (std::unique_ptr<juce::InputStream> file)
{
    const int64_t fileBytes = file->getTotalLength();
    int64_t framesStart = -1, end = 0;

    {
        juce::BufferedInputStream in (file.get(), walkBufferBytes, false);
        int64_t pos = flacStreamStart (in, fileBytes);

        if (pos < 0)
            return nullptr;

        pos += 4;
        uint8_t head[4], info[34];

        for (int block = 0;; ++block)
        {
            if (block >= maxFlacMetadataBlocks || ! readAt (in, pos, head, 4))
                return nullptr;

            const int64_t length = (head[1] << 16) | (head[2] << 8) | head[3];

            if (block == 0 && ((head[0] & 0x7f) != 0 || length != 34 || ! readAt (in, pos + 4, info, 34)))
                return nullptr;

            pos += 4 + length;

            if (pos > fileBytes)
                return nullptr;

            if ((head[0] & 0x80) != 0)
                break;
        }

        framesStart = pos;
        const auto start = readUpTo (in, framesStart, flacFirstFrameWithin + 1);
        bool syncFound = false;

        for (size_t i = 0; i + 2 <= start.size() && ! syncFound; ++i)
            syncFound = isFlacFrameSync (start.data() + i);

        if (! syncFound)
            return nullptr;

        const int64_t rate = (info[10] << 12) | (info[11] << 4) | (info[12] >> 4);
        const int64_t channels = ((info[12] >> 1) & 7) + 1;
        end = std::min (fileBytes, framesStart + bytesFor60Seconds (rate, channels) + flacLastFramesSlack);
    }

    return std::make_unique<CutStream> (std::move (file), end, framesStart, flacLongestZeroRun);
}

} // namespace vyra::tessarin
