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

#ifdef __wasm_simd128__
#include <wasm_simd128.h>

/// Four doubles, with WebAssembly SIMD: the test stays in registers (the generic one
/// goes through memory), once per frame in the filters.
inline bool anyUnordered(const Lanes& v) {
    typedef double Pair __attribute__((vector_size(16)));
    const v128_t low = reinterpret_cast<v128_t>(Pair(__builtin_shufflevector(v, v, 0, 1)));
    const v128_t high = reinterpret_cast<v128_t>(Pair(__builtin_shufflevector(v, v, 2, 3)));
    return wasm_v128_any_true(wasm_v128_or(wasm_f64x2_ne(low, low), wasm_f64x2_ne(high, high)));
}
#endif
