#pragma once

/// Doubles (or floats) side by side, for the voice code that runs the same arithmetic
/// on several voices or frames at once. Element-wise IEEE operations: every lane
/// rounds exactly as the one-value code would. A vector wider than the target's
/// registers is split by the compiler (four doubles are two SSE2 registers); functions
/// built for AVX2 hold four doubles in a register, those built for AVX-512 eight.
typedef double Lanes __attribute__((vector_size(32)));
typedef long long LaneBits __attribute__((vector_size(32)));
typedef unsigned long long LaneWords __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef float EightFloats __attribute__((vector_size(32)));

typedef double EightLanes __attribute__((vector_size(64)));
typedef long long EightLaneBits __attribute__((vector_size(64)));
typedef unsigned long long EightLaneWords __attribute__((vector_size(64)));
typedef float SixteenFloats __attribute__((vector_size(64)));
typedef int EightInts __attribute__((vector_size(32)));
typedef int SixteenInts __attribute__((vector_size(64)));

/// table[index[l]] into lane l: a load per lane (the AVX-512 build has one gather).
template <class Singles, class Indices>
__attribute__((always_inline)) inline void readTable(const float* table, const Indices& index, Singles& out) {
    for (int l = 0; l < static_cast<int>(sizeof(Singles) / sizeof(float)); ++l)
        out[l] = table[index[l]];
}

/// The types of one width, for code written once for four and for eight doubles.
template <int width>
struct LaneSet;
template <>
struct LaneSet<4> {
    using Doubles = Lanes;
    using Bits = LaneBits;
    using Words = LaneWords;
    using Singles = Floats;
};
template <>
struct LaneSet<8> {
    using Doubles = EightLanes;
    using Bits = EightLaneBits;
    using Words = EightLaneWords;
    using Singles = EightFloats;
};

/// Whether any lane of a comparison's result (or any bit of a vector) is set.
template <class Mask>
__attribute__((always_inline)) inline bool anyLane(const Mask& mask) {
    constexpr int words = sizeof(Mask) / sizeof(unsigned long long);
    unsigned long long w[words];
    __builtin_memcpy(w, &mask, sizeof mask);
    unsigned long long any = 0;
    for (int i = 0; i < words; ++i)
        any |= w[i];
    return any != 0;
}

/// Whether every lane of a comparison's result is set.
template <class Mask>
__attribute__((always_inline)) inline bool allLanes(const Mask& mask) {
    return !anyLane(~mask);
}

/// Whether any lane is not a number.
template <class Doubles>
__attribute__((always_inline)) inline bool anyUnordered(const Doubles& v) {
    return anyLane(v != v);
}

// What the target processor adds: AVX2_BUILD, AVX512_BUILD, useAvx2(), useAvx512(),
// leaveAvx(), readTablesInLanes(), cheapLaneTests() and, where it has a faster way,
// anyUnordered for eight doubles. The build picks the header for the target (audio/vector/x86 or
// audio/vector/plain).
#include "VectorTarget.h"
