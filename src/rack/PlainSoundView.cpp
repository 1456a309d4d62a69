/*
 * Presents a WAV or AIFF file as a stream of a rebuilt header and the sound, leaving out the other
 * chunks. Each parser walks the chunks for the first format chunk and the first sound chunk,
 * limits the claimed sound length to what the file holds, and writes a minimal header around the
 * copied format body. HeaderThenSound then serves that header from memory and the sound from the
 * source file, which it owns.
 */
#include "rack/PlainSoundView.h"

#include <algorithm>
#include <cstring>

namespace vyra::tessarin
{
namespace
{
/** A header held in memory, then `soundBytes` bytes of the source from `soundStart`. */
class HeaderThenSound final : public juce::InputStream
{
public:
    HeaderThenSound (juce::MemoryBlock headerBytes, std::unique_ptr<juce::InputStream> sourceStream, int64_t start, int64_t bytes)
        : header (std::move (headerBytes)), source (std::move (sourceStream)), soundStart (start), soundBytes (bytes)
    {
    }

    juce::int64 getTotalLength() override { return (juce::int64) header.getSize() + soundBytes; }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // A seek out of range lands on the nearest end and still succeeds: with a total of 1000,
        // 1200 becomes 1000.
        position = std::clamp<juce::int64> (newPosition, 0, getTotalLength());
        return true;
    }

    // One read can cross from header to sound: with an 80-byte header, position 70 and 100 bytes
    // wanted, 10 come from memory and 90 from the source at soundStart.
    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;
        const auto headerBytes = (juce::int64) header.getSize();

        if (maxBytes > 0 && position < headerBytes)
        {
            const auto n = (int) std::min<juce::int64> (maxBytes, headerBytes - position);
            std::memcpy (out, static_cast<const char*> (header.getData()) + position, (size_t) n);
            position += n;
            done += n;
        }

        const auto left = std::min<juce::int64> (maxBytes - done, getTotalLength() - position);

        // The source is placed anew for each read, so position is the only cursor to keep right.
        // If the seek or read fails, header bytes already copied still count.
        if (left > 0 && source->setPosition (soundStart + position - headerBytes))
        {
            const int n = source->read (out + done, (int) left);

            if (n > 0)
            {
                position += n;
                done += n;
            }
        }

        return done;
    }

private:
    const juce::MemoryBlock header;
    const std::unique_ptr<juce::InputStream> source;
    const int64_t soundStart, soundBytes;
    juce::int64 position = 0;
};

// A short read counts as failure, so callers do not parse a half-filled buffer.
bool readAt (juce::InputStream& in, int64_t position, void* destination, int bytes)
{
    return in.setPosition (position) && in.read (destination, bytes) == bytes;
}

bool isTag (const uint8_t* p, const char* tag) noexcept
{
    return std::memcmp (p, tag, 4) == 0;
}

bool isEmptyChunk (const uint8_t* p) noexcept
{
    return std::all_of (p, p + 8, [] (uint8_t b) { return b == 0; });
}

/** Walks chunk headers from byte 12, calling `visit (type, length, bodyStart)` for each; a
    visit returns the length to step over (the chunk's own, or a longer one it knows of), or a
    negative number to stop. Stops at the file's end, after maxChunksScanned chunks, or after
    maxEmptyChunksInARow empty ones. */
template <typename Visit>
void walkChunks (juce::InputStream& in, int64_t fileBytes, bool bigEndian, Visit&& visit)
{
    int emptyInARow = 0;

    for (int64_t pos = 12, n = 0; pos + 8 <= fileBytes && n < maxChunksScanned; ++n)
    {
        uint8_t head[8];

        if (! readAt (in, pos, head, 8))
            return;

        emptyInARow = isEmptyChunk (head) ? emptyInARow + 1 : 0;

        if (emptyInARow >= maxEmptyChunksInARow)
            return;

        const auto length = (int64_t) (bigEndian ? juce::ByteOrder::bigEndianInt (head + 4) : juce::ByteOrder::littleEndianInt (head + 4));
        const auto step = visit (head, length, pos + 8);

        // Bounding the step by the file size also keeps pos from overflowing on a huge ds64 size.
        if (step < 0 || step > fileBytes) // a chunk running past the end hides whatever follows
            return;

        // Chunk bodies are padded to an even length: a body of 17 bytes moves pos by 8 + 17 + 1 =
        // 26.
        pos += 8 + step + (step & 1);
    }
}

/** Reads a format chunk's body whole, or nothing when it is too short, too long or cut off. */
std::optional<juce::MemoryBlock> readFormatChunk (juce::InputStream& in, int64_t fileBytes, int64_t body, int64_t length, int64_t shortest)
{
    // The upper limit is tested before the allocation, so a false length cannot claim a large
    // block.
    if (length < shortest || length > maxFormatChunkBytes || body + length > fileBytes)
        return {};

    juce::MemoryBlock bytes ((size_t) length);
    if (! readAt (in, body, bytes.getData(), (int) length))
        return {};
    return bytes;
}
} // namespace

// Takes the stream for good: it moves into the view on success and is destroyed when the file is
// rejected.
std::optional<PlainSoundView> wavSoundView (std::unique_ptr<juce::InputStream> file)
{
    const int64_t fileBytes = file->getTotalLength();
    uint8_t head[12];

    if (! readAt (*file, 0, head, 12) || ! isTag (head + 8, "WAVE"))
        return {};

    const bool rf64 = isTag (head, "RF64");
    if (! rf64 && ! isTag (head, "RIFF"))
        return {};

    std::optional<juce::MemoryBlock> format;
    bool broken = false;
    int64_t rf64DataBytes = -1, dataStart = -1, claimedSound = 0;

    walkChunks (*file, fileBytes, false, [&] (const uint8_t* type, int64_t length, int64_t body) -> int64_t {
        // ds64 opens with the 64-bit RIFF size, then the data size, hence sizes + 8. It must
        // precede the data chunk to be used there.
        if (rf64 && isTag (type, "ds64") && length >= 28)
        {
            uint8_t sizes[16];
            if (readAt (*file, body, sizes, 16))
                rf64DataBytes = (int64_t) juce::ByteOrder::littleEndianInt64 (sizes + 8);
        }
        else if (isTag (type, "fmt ") && ! format.has_value())
        {
            format = readFormatChunk (*file, fileBytes, body, length, 16);
            broken = ! format.has_value();
        }
        else if (isTag (type, "data") && dataStart < 0)
        {
            dataStart = body;
            claimedSound = rf64 && rf64DataBytes > 0 ? rf64DataBytes : length;
            // The walk has to step by the 64-bit size, or a fmt chunk after a sound over 4 GB
            // would be missed.
            length = claimedSound;
        }

        // Format and sound may come in either order; the walk ends once both are found, or at an
        // unusable format chunk.
        return broken || (format.has_value() && dataStart >= 0) ? -1 : length;
    });

    if (broken || ! format.has_value() || dataStart < 0)
        return {};

    // A file cut short claims more than it holds: 1000 bytes claimed with 600 left gives 600.
    // walkChunks visits only whole chunk headers, so dataStart is at most fileBytes and the range
    // is valid.
    const auto soundBytes = std::clamp<int64_t> (claimedSound, 0, fileBytes - dataStart);
    const auto formatBytes = (int64_t) format->getSize();

    juce::MemoryOutputStream header;
    // RF64 is written for RIFF input too: the 32-bit sizes are -1 and the real ones sit in ds64,
    // so sounds over 4 GB need no second layout.
    header.write ("RF64", 4);
    header.writeInt (-1);
    header.write ("WAVEds64", 8);
    header.writeInt (28);
    // Counts what follows the first eight bytes: WAVE, the 8 + 28 bytes of ds64, fmt with its
    // padding, the data header and the sound. A 16-byte format gives 72 + soundBytes.
    header.writeInt64 (4 + 36 + 8 + formatBytes + (formatBytes & 1) + 8 + soundBytes); // the RIFF size
    header.writeInt64 (soundBytes);                                                    // the data size
    header.writeInt64 (0);                                                             // the frame count (unused)
    header.writeInt (0);                                                               // no table
    header.write ("fmt ", 4);
    header.writeInt ((int) formatBytes);
    header.write (format->getData(), format->getSize());
    if ((formatBytes & 1) != 0)
        header.writeByte (0);
    header.write ("data", 4);
    header.writeInt (-1);

    PlainSoundView view;
    view.soundBytes = soundBytes;
    view.stream = std::make_unique<HeaderThenSound> (header.getMemoryBlock(), std::move (file), dataStart, soundBytes);
    return view;
}

std::optional<PlainSoundView> aiffSoundView (std::unique_ptr<juce::InputStream> file)
{
    const int64_t fileBytes = file->getTotalLength();
    uint8_t head[12];

    if (! readAt (*file, 0, head, 12) || ! isTag (head, "FORM") || ! (isTag (head + 8, "AIFF") || isTag (head + 8, "AIFC")))
        return {};

    std::optional<juce::MemoryBlock> format;
    bool broken = false;
    int64_t dataStart = -1, claimedSound = 0;

    walkChunks (*file, fileBytes, true, [&] (const uint8_t* type, int64_t length, int64_t body) -> int64_t {
        if (isTag (type, "COMM") && ! format.has_value())
        {
            format = readFormatChunk (*file, fileBytes, body, length, 18);
            broken = ! format.has_value();
        }
        else if (isTag (type, "SSND") && dataStart < 0)
        {
            // The sound starts `offset` bytes after the chunk's offset and block size fields.
            uint8_t fields[8];
            const auto offset = readAt (*file, body, fields, 8) ? (int64_t) juce::ByteOrder::bigEndianInt (fields) : -1;
            // The sound must start inside the file, which also keeps the clamp below in a valid
            // range. An offset beyond the chunk's own end makes claimedSound negative, and that
            // clamp turns it into 0.
            broken = length < 8 || offset < 0 || body + 8 + offset > fileBytes;
            dataStart = body + 8 + offset;
            claimedSound = length - 8 - offset;
        }

        return broken || (format.has_value() && dataStart >= 0) ? -1 : length;
    });

    if (broken || ! format.has_value() || dataStart < 0)
        return {};

    // The form's length is a signed 32-bit number to the framework's reader.
    const auto formatBytes = (int64_t) format->getSize();
    // FORM header and kind (12), COMM header (8) and padded body, then SSND's header, offset and
    // block size (16): an 18-byte COMM gives 54.
    const int64_t headerBytes = 12 + 8 + formatBytes + (formatBytes & 1) + 16;
    // The cap leaves room for the header, so the FORM size below stays positive as a signed 32-bit
    // number; a longer sound is cut there.
    const auto soundBytes = std::clamp<int64_t> (claimedSound, 0, std::min<int64_t> (fileBytes - dataStart, 0x7fff0000 - headerBytes));

    juce::MemoryOutputStream header;
    header.write ("FORM", 4);
    header.writeIntBigEndian ((int) (headerBytes - 8 + soundBytes));
    // The kind is carried over because an AIFC format body has compression fields that an AIFF one
    // lacks.
    header.write (head + 8, 4);
    header.write ("COMM", 4);
    header.writeIntBigEndian ((int) formatBytes);
    header.write (format->getData(), format->getSize());
    if ((formatBytes & 1) != 0)
        header.writeByte (0);
    header.write ("SSND", 4);
    header.writeIntBigEndian ((int) (8 + soundBytes));
    header.writeIntBigEndian (0); // the sound follows at once
    header.writeIntBigEndian (0);

    PlainSoundView view;
    view.soundBytes = soundBytes;
    view.stream = std::make_unique<HeaderThenSound> (header.getMemoryBlock(), std::move (file), dataStart, soundBytes);
    return view;
}

} // namespace vyra::tessarin
