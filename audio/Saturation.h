#pragma once

/// tanh for the voices' saturation, computed in double and rounded to single
/// precision: within one float rounding of (float) std::tanh((double) x), and several
/// times cheaper, four values at a time (eight in the AVX-512 build): exp(2|x|) from a
/// polynomial after range reduction, relative error below 1e-12; exact limits for
/// tiny, large and undefined values. Audio thread safe: no allocation, no lock.

/// One value.
float saturate(float value);

/// output[i] = saturate(input[i]) for i below count; input and output may be the same.
void saturateBlock(const float* input, float* output, int count);
