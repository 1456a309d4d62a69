#pragma once
// A named pad setup (mode, the axis and corner targets as parameter ids, the corner
// directions), the two ways to make one from parameter indices, and the twelve templates the
// instrument ships with. Any thread once the parameter table exists; nothing here is shared.

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace vyra::pad
{

struct PadTemplate
{
    juce::String name;
    bool corners = false;          // true: CORNERS; false: AXES
    std::array<juce::String, 4> t; // axis targets X, Y, Z, W (empty = nothing)
    std::array<juce::String, 4> c; // corner targets 0..3 (empty = nothing)
    std::array<bool, 4> d {};      // corner directions, true = pulls its target down

    bool operator== (const PadTemplate&) const = default;
};

/** An AXES template moving the parameters of the four indices with X, Y, Z and W. */
PadTemplate makeAxesTemplate (const juce::String& name, int x, int y, int z, int w);

/** A CORNERS template: corners 0..3 push the four indices; only corners 0 and 3 may pull
    down, corners 1 and 2 always push up. */
PadTemplate makeCornersTemplate (const juce::String& name, int corner0, bool down0,
                                 int corner1, int corner2, int corner3, bool down3);

/** The twelve built-in templates, the AXES ones first; the first ("THE MELT") is the
    default a pad without targets gets. */
std::vector<PadTemplate> makeBuiltInPadTemplates();

} // namespace vyra::pad
