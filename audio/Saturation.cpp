#include "audio/Saturation.h"

#include <cstdint>
#include <cstring>

#include "audio/VectorLanes.h"

namespace {
template <int variant>
// In place: vectors are not passed by value (their calling convention depends on AVX).
__attribute__((always_inline)) inline void tanhLanes(Lanes& x) {
    const LaneBits signBit = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
    const LaneBits xBits = reinterpret_cast<LaneBits>(x);
    const Lanes magnitude = reinterpret_cast<Lanes>(xBits & ~signBit);
    // Beyond 10, tanh rounds to +-1 in single precision.
    const Lanes ax = magnitude < 10.0 ? magnitude : 10.0;

    // exp(y) = 2^n exp(r), |r| <= ln 2 / 2: n rounded by the 1.5 x 2^52 trick, which
    // also leaves n in the low bits; ln 2 split so that n ln 2 is exact.
    const Lanes y = 2.0 * ax;
    const double shifter = 6755399441055744.0;
    const Lanes nShifted = y * 1.4426950408889634 + shifter;
    const Lanes n = nShifted - shifter;
    const Lanes r = (y - n * 0.6931471803691238) - n * 1.9082149292705877e-10;
    Lanes p = r * (1.0 / 3628800.0) + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const Lanes scale = reinterpret_cast<Lanes>((reinterpret_cast<LaneWords>(nShifted) + 1023u) << 52);
    Lanes t = 1.0 - 2.0 / (p * scale + 1.0);

    // Below 2^-12, tanh x = x - x^3/3 is x to within half a float step.
    t = magnitude < 0x1p-12 ? magnitude : t;
    t = reinterpret_cast<Lanes>(reinterpret_cast<LaneBits>(t) | (xBits & signBit));
    x = x != x ? x : t; // NaN stays NaN
}

template <int variant>
__attribute__((always_inline)) inline void saturateBody(const float* input, float* output, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Floats values;
        std::memcpy(&values, input + i, sizeof values);
        Lanes wide = __builtin_convertvector(values, Lanes);
        tanhLanes<variant>(wide);
        values = __builtin_convertvector(wide, Floats);
        std::memcpy(output + i, &values, sizeof values);
    }
    if (i < count) {
        Floats values = {0.0f, 0.0f, 0.0f, 0.0f};
        std::memcpy(&values, input + i, sizeof(float) * (count - i));
        Lanes wide = __builtin_convertvector(values, Lanes);
        tanhLanes<variant>(wide);
        values = __builtin_convertvector(wide, Floats);
        std::memcpy(output + i, &values, sizeof(float) * (count - i));
    }
}

AVX2_BUILD void saturateAvx2(const float* input, float* output, int count) {
    saturateBody<1>(input, output, count);
    leaveAvx();
}
} // namespace

float saturate(float value) {
    float result;
    saturateBlock(&value, &result, 1);
    return result;
}

void saturateBlock(const float* input, float* output, int count) {
    if (cpuHasAvx2())
        saturateAvx2(input, output, count);
    else
        saturateBody<0>(input, output, count);
}
