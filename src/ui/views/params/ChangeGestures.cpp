#include "ui/views/params/ChangeGestures.h"

#include <algorithm>

namespace vyra::corvessa::ui
{

void HeldGestures::begin (juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr || holds (parameter))
        return;
    open.push_back (parameter);
    parameter->beginChangeGesture();
}

void HeldGestures::set (juce::RangedAudioParameter* parameter, float plain)
{
    if (parameter == nullptr)
        return;
    begin (parameter);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

void HeldGestures::endAll()
{
    // Taken out first: a host's gesture-end callback may start a new touch.
    auto ending = std::move (open);
    open.clear();
    for (auto* parameter : ending)
        parameter->endChangeGesture();
    if (open.empty())
    {
        ending.clear();
        open = std::move (ending); // keeps the room: a drag allocates nothing after the first
    }
}

bool HeldGestures::holds (const juce::RangedAudioParameter* parameter) const
{
    return std::find (open.begin(), open.end(), parameter) != open.end();
}

} // namespace vyra::corvessa::ui
