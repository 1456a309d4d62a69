// The voice kernel built for AVX-512 (foundation and DQ): eight voices to a register as in the
// AVX2 build, with each double vector (phases, shapes, envelope steps) in one register instead of
// two. This file alone is compiled with AVX-512 enabled, and with no fused multiply-adds (they
// round once where the one-voice loop rounds twice); CoreEngine calls it only on a processor that
// has AVX-512F and DQ. It includes nothing but plain-data headers, so no shared inline code is
// compiled for AVX-512 here.
#include "engine/VoiceLanes.h"

namespace vyra
{

#if VYRA_HAVE_SSE2
void renderVoiceLanesAvx512 (VoiceGroup& group) noexcept
{
 #if defined(__AVX2__)
    renderLanes<simd::F8> (group);
 #else
    renderLanes<simd::Pair<simd::F4>> (group);
 #endif
}
#endif

} // namespace vyra
