#pragma once

// What the framework's Ogg Vorbis and FLAC readers are handed of a sound file: the file cut where
// its real data ends. Their libraries trust the bytes they are given. Opening a seekable Ogg file
// searches backwards from its end for the last page, rescanning an ever longer stretch at each
// step, so a run of zeros at the end costs the square of its length (64 MB: over half a minute);
// the FLAC decoder looks for a frame's sync code byte by byte through any run of zeros or garbage,
// and seeks by bisecting the whole file. The checks here read only the containers' own headers
// (Ogg pages carry their lengths, FLAC metadata blocks too), so they take a bounded time on any
// file, and what a decoder may then read is bounded by what 60 seconds of sound at the file's
// own rate and channel count can occupy.
// Message thread (the sample loader).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace vyra::tessarin
{

/** Bytes from a file's start within which its first Ogg page must begin (libvorbisfile looks no
    further for it either), and from the end of a page within which the next must begin. */
inline constexpr int oggGapWithin = 1 << 16;

/** Header bytes (comments with cover art, codebooks) an Ogg stream may hold besides its sound. */
inline constexpr int64_t oggHeaderAllowance = (int64_t) 64 << 20;

/** Bytes after a FLAC file's metadata within which its first frame must begin. */
inline constexpr int flacFirstFrameWithin = 1 << 16;

/** A run of zero bytes among FLAC frames longer than this ends the frames: the largest frame
    (65535 samples of 8 channels of 32 bits, stored verbatim) holds 2 MB. */
inline constexpr int64_t flacLongestZeroRun = (int64_t) 4 << 20;

/** The Ogg pages of a whole file stream, as the stream a reader should see: the file from its
    start to the end of the last page of a series of whole pages whose checksums hold, each
    beginning within oggGapWithin bytes of the one before (junk or a damaged page between them
    is stepped over, as libvorbisfile would), and no further than what 60 seconds of the first
    Vorbis stream, with oggHeaderAllowance for its headers, could fill. Null (and the stream is
    dropped) when no such page begins within oggGapWithin bytes of the start. */
std::unique_ptr<juce::InputStream> oggPagesView (std::unique_ptr<juce::InputStream> file);

/** The same for a FLAC file: its metadata (behind any ID3v2 tags), then its frames up to what 60
    seconds at the rate, channels and sample size of its stream information could fill, or to a
    run of more than flacLongestZeroRun zero bytes among them. Null when the file is not a
    "fLaC" stream whose first metadata block is its stream information, whose blocks run past
    its end or never end, or whose first frame does not begin within flacFirstFrameWithin bytes
    of the metadata's end. */
std::unique_ptr<juce::InputStream> flacFramesView (std::unique_ptr<juce::InputStream> file);

} // namespace vyra::tessarin
