// The voice kernel built for AVX2: eight voices in one register. This file alone is compiled
// with AVX2 enabled; CoreEngine calls it only on a processor that has AVX2. It includes
// nothing but plain-data headers, so no shared inline code is compiled for AVX2 here.
#include "engine/VoiceLanes.h"

namespace vyra
{

#if VYRA_HAVE_SSE2
void renderVoiceLanesAvx2 (VoiceGroup& group) noexcept
{
 #if defined(__AVX2__)
    renderLanes<simd::F8> (group);
 #else
    renderLanes<simd::Pair<simd::F4>> (group);
 #endif
}
#endif

} // namespace vyra
