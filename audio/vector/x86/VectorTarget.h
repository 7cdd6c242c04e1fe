#pragma once

#include <atomic>

#include <immintrin.h>

#include "audio/VectorPath.h"

/// x86-64: the inner loops are built three times, for plain x86-64 (SSE2), for AVX2
/// and for AVX-512 (the attributes below); the path chosen at load time picks one.
/// Vector code built for these targets must never fuse a multiply and an add: the
/// engine is compiled with -ffp-contract=off.
#define AVX2_BUILD __attribute__((target("avx2")))
#define AVX512_BUILD __attribute__((target("avx2,avx512f,avx512dq,avx512vl")))

namespace vectorTarget {
/// Set while the program loads (VectorTargetX86.cpp); only read on the audio thread.
extern std::atomic<VectorPath> path;
} // namespace vectorTarget

inline bool useAvx2() { return vectorTarget::path.load(std::memory_order_relaxed) >= VectorPath::avx2; }
inline bool useAvx512() { return vectorTarget::path.load(std::memory_order_relaxed) == VectorPath::avx512; }

/// Called at the end of an AVX2 or AVX-512 build: clears the registers' upper halves,
/// which would otherwise slow the plain SSE code that follows.
AVX2_BUILD inline void leaveAvx() { __builtin_ia32_vzeroupper(); }

/// The oscillators read their tables eight or sixteen frames at once (a gather on
/// AVX-512, a load per lane otherwise).
constexpr bool readTablesInLanes() { return true; }

/// Testing a comparison's lanes (anyLane, allLanes) is cheap: worth it to skip work
/// no lane needs.
constexpr bool cheapLaneTests() { return true; }

/// Eight doubles, in an AVX-512 build: one comparison into a mask register (the
/// compiler's own form of the generic one goes lane by lane).
AVX512_BUILD inline bool anyUnordered(const EightLanes& v) {
    const __m512d x = reinterpret_cast<__m512d>(v);
    return _mm512_cmp_pd_mask(x, x, _CMP_UNORD_Q) != 0;
}

/// Sixteen table entries at once, in an AVX-512 build.
AVX512_BUILD inline void readTable(const float* table, const SixteenInts& index, SixteenFloats& out) {
    out = reinterpret_cast<SixteenFloats>(
        _mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xffff, reinterpret_cast<__m512i>(index), table, 4));
}
