#pragma once

/// The two envelope shapes shared by the drums and the synth voice. x runs from 0 to 1;
/// both curves give 0 at 0 and 1 at 1. Single precision, exactly as written: the
/// drums' and voices' sound depends on these roundings. The templates serve float
/// and vectors of floats alike.

/// Slow start, fast finish: x / (9 - 8x); 0.1 at 0.5.
template <class Float>
inline Float convexCurveOf(const Float& x) {
    return x / ((x - 1.0f) * -9.0f + x);
}

/// Fast start, slow finish: practically 3x / (2x + 1); 0.75 at 0.5.
template <class Float>
inline Float concaveCurveOf(const Float& x) {
    return x / ((x - 1.0f) * -0.33333337f + x);
}

inline float convexCurve(float x) { return convexCurveOf(x); }
inline float concaveCurve(float x) { return concaveCurveOf(x); }
