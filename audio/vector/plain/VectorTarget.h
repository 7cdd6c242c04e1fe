#pragma once

/// Processors other than x86-64 (and WebAssembly) have one build of the inner loops:
/// the "AVX2" builds are never chosen, and the compiler drops them.
#define AVX2_BUILD

constexpr bool cpuHasAvx2() { return false; }

inline void leaveAvx() {}
