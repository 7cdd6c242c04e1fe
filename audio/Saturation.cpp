#include "audio/Saturation.h"

#include <cstdint>
#include <cstring>

#include "audio/VectorLanes.h"

namespace {
// Written once for four and for eight doubles (the AVX-512 build); every lane rounds
// the same either way. In place: vectors are not passed by value (their calling
// convention depends on AVX).
template <int width>
__attribute__((always_inline)) inline void tanhLanes(typename LaneSet<width>::Doubles& x) {
    using Doubles = typename LaneSet<width>::Doubles;
    using Bits = typename LaneSet<width>::Bits;
    using Words = typename LaneSet<width>::Words;
    const Bits signBit = Bits{} + INT64_MIN;
    const Bits xBits = reinterpret_cast<Bits>(x);
    const Doubles magnitude = reinterpret_cast<Doubles>(xBits & ~signBit);
    // Beyond 10, tanh rounds to +-1 in single precision.
    const Doubles ax = magnitude < 10.0 ? magnitude : 10.0;

    // exp(y) = 2^n exp(r), |r| <= ln 2 / 2: n rounded by the 1.5 x 2^52 trick, which
    // also leaves n in the low bits; ln 2 split so that n ln 2 is exact.
    const Doubles y = 2.0 * ax;
    const double shifter = 6755399441055744.0;
    const Doubles nShifted = y * 1.4426950408889634 + shifter;
    const Doubles n = nShifted - shifter;
    const Doubles r = (y - n * 0.6931471803691238) - n * 1.9082149292705877e-10;
    Doubles p = r * (1.0 / 3628800.0) + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const Doubles scale = reinterpret_cast<Doubles>((reinterpret_cast<Words>(nShifted) + 1023u) << 52);
    Doubles t = 1.0 - 2.0 / (p * scale + 1.0);

    // Below 2^-12, tanh x = x - x^3/3 is x to within half a float step.
    t = magnitude < 0x1p-12 ? magnitude : t;
    t = reinterpret_cast<Doubles>(reinterpret_cast<Bits>(t) | (xBits & signBit));
    x = x != x ? x : t; // NaN stays NaN
}

template <int width>
__attribute__((always_inline)) inline void saturateBody(const float* input, float* output, int count) {
    using Doubles = typename LaneSet<width>::Doubles;
    using Singles = typename LaneSet<width>::Singles;
    int i = 0;
    for (; i + width <= count; i += width) {
        Singles values;
        std::memcpy(&values, input + i, sizeof values);
        Doubles wide = __builtin_convertvector(values, Doubles);
        tanhLanes<width>(wide);
        values = __builtin_convertvector(wide, Singles);
        std::memcpy(output + i, &values, sizeof values);
    }
    if (i < count) {
        Singles values = {};
        std::memcpy(&values, input + i, sizeof(float) * (count - i));
        Doubles wide = __builtin_convertvector(values, Doubles);
        tanhLanes<width>(wide);
        values = __builtin_convertvector(wide, Singles);
        std::memcpy(output + i, &values, sizeof(float) * (count - i));
    }
}

AVX2_BUILD void saturateAvx2(const float* input, float* output, int count) {
    saturateBody<4>(input, output, count);
    leaveAvx();
}

AVX512_BUILD void saturateAvx512(const float* input, float* output, int count) {
    saturateBody<8>(input, output, count);
    leaveAvx();
}
} // namespace

float saturate(float value) {
    float result;
    saturateBlock(&value, &result, 1);
    return result;
}

void saturateBlock(const float* input, float* output, int count) {
    if (useAvx512())
        saturateAvx512(input, output, count);
    else if (useAvx2())
        saturateAvx2(input, output, count);
    else
        saturateBody<4>(input, output, count);
}
