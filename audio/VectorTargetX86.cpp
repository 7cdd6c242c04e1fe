#include "audio/VectorLanes.h"

namespace {
// Asked while the program loads, so that the audio thread only ever reads it.
bool detectAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool haveAvx2 = detectAvx2();
} // namespace

bool cpuHasAvx2() { return haveAvx2; }
