#pragma once

/// Four doubles (or floats) side by side, for the voice code that runs the same
/// arithmetic on four voices or four frames at once. Element-wise IEEE operations:
/// every lane rounds exactly as the one-value code would. On plain x86-64 a lane
/// vector is two SSE2 registers; functions also built for AVX2 use one register.
typedef double Lanes __attribute__((vector_size(32)));
typedef long long LaneBits __attribute__((vector_size(32)));
typedef unsigned long long LaneWords __attribute__((vector_size(32)));
typedef float Floats __attribute__((vector_size(16)));
typedef float EightFloats __attribute__((vector_size(32)));

inline bool anyLane(LaneBits mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }

// What the target processor adds: AVX2_BUILD, cpuHasAvx2() and leaveAvx(). The build
// picks the header for the target (audio/vector/x86 or audio/vector/plain).
#include "VectorTarget.h"
