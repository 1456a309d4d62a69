#pragma once

// The name of the inline namespace that the shared inline DSP code lives in: one per instruction
// set the including file is compiled for. The voice kernel is built again for AVX2 and for
// AVX-512, and an inline function it shares with the rest must not be merged with another build's
// copy by the linker (that copy could end up holding instructions the processor does not have).

#if defined(__AVX512F__) && defined(__AVX512DQ__)
 #define VYRA_SIMD_ISA avx512
#elif defined(__AVX2__)
 #define VYRA_SIMD_ISA avx2
#else
 #define VYRA_SIMD_ISA sse2
#endif
