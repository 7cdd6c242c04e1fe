#pragma once

/// Processors other than x86-64 (and WebAssembly) have one build of the inner loops:
/// the "AVX2" and "AVX-512" builds are never chosen, and the compiler drops them.
#define AVX2_BUILD
#define AVX512_BUILD

constexpr bool useAvx2() { return false; }
constexpr bool useAvx512() { return false; }

inline void leaveAvx() {}
