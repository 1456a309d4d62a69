#pragma once

// What the framework's WAV and AIFF readers are handed of a sound file: a header rebuilt from the
// file's format chunk and the sound it holds, and nothing else. Their own chunk walks trust every
// length they meet: a metadata chunk (bext, smpl, inst, cue, INST, LIST ...) claiming gigabytes
// makes them allocate that much and read into the block even when the allocation failed, and a
// long run of zero bytes (a recording preallocated or cut off by a crash) is walked eight bytes
// at a time. The walk here reads only chunk headers, stops as soon as the format and the sound
// are found, and gives up after a bounded number of chunks, so it takes a bounded time on any
// file; the sound plays the same, its metadata (never used here) is left out.
// Message thread (the sample loader).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace vyra::tessarin
{

/** A file's sound as a reader should see it. */
struct PlainSoundView
{
    std::unique_ptr<juce::InputStream> stream; // the rebuilt header, then the file's sound bytes
    int64_t soundBytes = 0;                    // the sound bytes the file really holds
};

/** Chunks looked at before the format and the sound must have been found; real files have a few. */
inline constexpr int maxChunksScanned = 512;

/** Empty chunks (eight zero bytes) in a row that end the walk: zeros where a header should be. */
inline constexpr int maxEmptyChunksInARow = 8;

/** A format chunk longer than this is no format chunk (the longest real ones are some dozens). */
inline constexpr int64_t maxFormatChunkBytes = 1024;

/** The view of a RIFF or RF64 WAV file, given its whole stream; nothing (and the stream is
    dropped) when it has no usable "fmt " chunk followed somewhere by a "data" chunk, or they
    lie beyond the chunks walked. The sound is what the "data" chunk claims, cut at the file's
    end. The view is always an RF64 file, which carries any length. */
std::optional<PlainSoundView> wavSoundView (std::unique_ptr<juce::InputStream> file);

/** The same for an AIFF or AIFC file: its "COMM" and "SSND" chunks (the sound starting where
    the chunk's offset puts it, which must lie inside the file). */
std::optional<PlainSoundView> aiffSoundView (std::unique_ptr<juce::InputStream> file);

} // namespace vyra::tessarin
