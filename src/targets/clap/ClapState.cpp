// The state extension: the host stores exactly the block the processor writes for the VST3
// ("VC2!" and the state's XML), so a sound saved in one format loads in the other. A stream
// that fails, ends early or holds no readable state of ours changes nothing and reports failure.
// Main thread.
#include "targets/clap/ClapPlugin.h"

#include "processor/state/StatePacking.h"
#include "processor/state/StoredParams.h"

#include <limits>

namespace vyra::clap
{

namespace
{
// The largest block the processor reads: the magic and the length, the text, its closing zero.
// A stream that goes on past it is refused before more of it is read.
constexpr std::uint64_t largestState = 8 + (std::uint64_t) vyra::maxStateTextBytes + 1;
constexpr std::uint64_t readChunk = 64 * 1024;
} // namespace

bool Plugin::saveState (const clap_ostream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock block;
    {
        const juce::MessageManagerLock lock;
        processor->getStateInformation (block);
    }

    // A stream may take fewer bytes than offered; it is called again for the rest.
    const auto* bytes = static_cast<const char*> (block.getData());
    std::uint64_t written = 0;
    while (written < block.getSize())
    {
        const auto n = stream->write (stream, bytes + written, block.getSize() - written);
        if (n <= 0 || (std::uint64_t) n > block.getSize() - written)
            return false;
        written += (std::uint64_t) n;
    }
    return true;
}

bool Plugin::loadState (const clap_istream* stream)
{
    if (processor == nullptr || stream == nullptr || stream->read == nullptr)
        return false;

    // The block grows by doubling, so a stream read in small pieces costs no more than one read
    // whole (growing by each piece copied the whole block again for every one).
    juce::MemoryBlock block;
    std::uint64_t size = 0;
    for (;;)
    {
        if (block.getSize() < size + readChunk)
            block.setSize (juce::jmax ((size_t) (size + readChunk), block.getSize() * 2));
        const auto n = stream->read (stream, static_cast<char*> (block.getData()) + size, readChunk);
        if (n < 0 || (std::uint64_t) n > readChunk)
            return false;
        if (n == 0)
            break;
        size += (std::uint64_t) n;
        if (size > largestState)
            return false;
    }
    block.setSize ((size_t) size);

    // Only a whole, readable state of ours reaches the processor. The processor leaves a tree of
    // another kind (another product's state) unread, so the host must hear that nothing loaded.
    if (block.getSize() > (size_t) std::numeric_limits<int>::max())
        return false;
    const auto xml = vyra::unpackStateXml (block.getData(), (int) block.getSize());
    if (xml == nullptr || xml->getTagName() != vyra::stateRootType || ! vyra::holdsSomethingToLoad (juce::ValueTree::fromXml (*xml), vyra::statePartTypes))
        return false;

    {
        const juce::MessageManagerLock lock;
        const ThreadMark fromHost (hostValuesMainThread);
        processor->setStateInformation (block.getData(), (int) block.getSize());
    }

    // The host reads every value again instead of hearing each as an automation event.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, clapParamRescanValues);
    return true;
}

} // namespace vyra::clap
