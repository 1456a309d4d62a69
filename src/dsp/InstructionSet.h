#pragma once

// The name of the inline namespace that the shared inline DSP code lives in: one per instruction
// set the including file is compiled for. The voice kernel is built a second time for AVX2, and
// an inline function it shares with the rest must not be merged with the plain build's copy by
// the linker (that copy could end up holding AVX2 instructions on a processor without them).

#if defined(__AVX2__)
 #define VYRA_SIMD_ISA avx2
#else
 #define VYRA_SIMD_ISA sse2
#endif
