#pragma once

// The sound a wind's OSC plays in SAMPLE mode: mono sample data read from a sound file, or the
// built-in "SNOW (BUILT IN)" sample, and the processor's cache of file samples by path.
// Sample data never changes once made, so the audio thread may read it while the message thread
// replaces cache entries; it is the one thing held under shared ownership (cache and programs).
// loadSampleFile runs on the message thread; snowSample on any thread (built once).

#include <juce_core/juce_core.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace vyra::tessarin
{

/** One mono sound: never changed after it is made. */
struct SampleData
{
    std::vector<float> samples;  // file order; at most 60 seconds of a file
    double sampleRate = 48000.0; // 48000 for the built-in sample and for a file without a positive rate
    float rootNote = 60.0f;      // the note that plays the sound at its own speed
    juce::String name;           // "SNOW (BUILT IN)", or the file name without its extension
};

using SamplePtr = std::shared_ptr<const SampleData>;

/** Sound file paths ordered by their UTF-8 bytes. */
struct Utf8PathLess
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0;
    }
};

/** The processor's samples by file path; a null entry remembers a path whose file gave no sample,
    so it is not read again at every compilation. Message thread only. */
using SampleCache = std::map<juce::String, SamplePtr, Utf8PathLess>;

/** The name of the built-in sample. */
inline constexpr const char* snowSampleName = "SNOW (BUILT IN)";

/** The built-in sample: two seconds of a breathy tone at middle C that loops without a seam.
    Built on the first call from any thread; every call returns the same object. */
SamplePtr snowSample();

/** Reads a WAV/BWF, AIFF, FLAC or Ogg Vorbis file into a mono sample (channels averaged, at most
    60 seconds, scaled down to peak 1 when louder). Null when no format claims the extension, the
    file will not open or decode, it holds fewer than 16 samples, or memory runs out. Never throws.
    What is read is bounded by the real file size as well as by the header, so a header that lies
    about its length or rate cannot make it allocate more than the file could hold. Only regular
    files are opened (a FIFO would block), and a file claiming more than 256 channels or a sample
    size the readers cannot decode is refused before anything is read, so no file can hang it.
    The WAV and AIFF readers are handed only the file's format and sound (PlainSoundView): a
    metadata chunk claiming gigabytes or a long run of zero bytes never reaches them. The FLAC
    and Ogg Vorbis readers are handed the file only as far as its frames or pages really go, and
    no further than 60 seconds of its sound could fill (CodedSoundView): a run of zeros or junk
    where they end, or before them, is never searched; a file whose frames or pages do not
    begin where they must is refused.
    Reads at once, on the calling thread (the message thread). */
SamplePtr loadSampleFile (const juce::File& file);

/** The sample a wind plays for a stored path: the cached (or newly read and cached) file sample, or
    null when the path is empty, not absolute, or names no readable file (the caller then plays the
    built-in sample). A path that is not absolute is never opened and never cached. Message thread. */
SamplePtr findOrLoadSample (SampleCache& cache, const juce::String& path);

} // namespace vyra::tessarin
