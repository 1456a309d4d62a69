#pragma once

// The per-voice memory of one program step: what a module kernel keeps from one sample to the
// next. A plain record, cleared to zero in one go (a fresh voice start or a program adoption).
// Audio thread only.

#include <array>
#include <cstdint>

namespace vyra::tessarin
{

struct ModuleState
{
    std::array<float, 4> outputs {};      // output slots; input links and the voice mix read these
    std::array<float, 12> memory {};      // module-private running values
    std::array<float, 4> coefficients {}; // rates and filter coefficients (some written per step by the engine)
    std::array<float, 8> extra {};        // further private values
    std::array<double, 3> phase {};       // phase accumulators, or a play position
    int32_t stage = 0;                    // a stage, step number, counter or flag
    int32_t countdown = 0;                // samples until the next coefficient update
    std::array<bool, 2> edgeFlags {};     // previous states of up to two gate inputs
};

} // namespace vyra::tessarin
