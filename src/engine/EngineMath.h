// Small numeric helpers of THE TALVEN's rendering, lanes and output chain (the truncation of
// whole-number and choice settings is shared with the winds: dsp/Truncation.h). Pure inline
// functions, safe on any thread.
#pragma once

namespace vyra::enginemath
{

/** A switch of THE TALVEN is on above one half. */
inline bool isOn (float value) noexcept { return value > 0.5f; }

} // namespace vyra::enginemath
