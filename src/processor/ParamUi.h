#pragma once

// The one call through which the editor's views set a sound parameter by index
// from a plain value. Message thread only.

namespace juce
{
class AudioProcessor;
}

namespace vyra
{

/** Sets host parameter `index` (0..614) of `processor` to the plain `value` as
    one complete change gesture, telling the host. The value is taken through
    the parameter's own range (outside it gives 0 or 1). Opens no undo
    transaction: the change joins whichever one is open. An index that names
    no ranged parameter is ignored. */
void setParameterFromUi (juce::AudioProcessor& processor, int index, float value);

} // namespace vyra
