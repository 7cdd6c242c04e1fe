#pragma once

/// Processors other than x86-64 (and WebAssembly) have one build of the inner loops:
/// the "AVX2" and "AVX-512" builds are never chosen, and the compiler drops them.
#define AVX2_BUILD
#define AVX512_BUILD

constexpr bool useAvx2() { return false; }
constexpr bool useAvx512() { return false; }

inline void leaveAvx() {}

/// No gather (WebAssembly has none): filling a vector's lanes one load at a time costs
/// more than it saves, so the oscillators read their tables a frame at a time.
constexpr bool readTablesInLanes() { return false; }

/// Testing a comparison's lanes (anyLane, allLanes) goes through memory here: cheaper
/// to compute every choice and select.
constexpr bool cheapLaneTests() { return false; }
