/*
 * Picks the widest vector path the processor runs, lets the environment narrow it, and keeps it in
 * one process-wide atomic. Readers load that value; setVectorPath replaces it after the same
 * processor check.
 */
#include <cstdlib>
#include <cstring>

#include "audio/VectorLanes.h"
#include "audio/VectorPath.h"

namespace {
bool supported(VectorPath path) {
    // This runs during static initialisation too, perhaps before the data that
    // __builtin_cpu_supports reads has been filled in.
    __builtin_cpu_init();
    switch (path) {
    case VectorPath::baseline: return true;
    case VectorPath::avx2: return __builtin_cpu_supports("avx2");
    case VectorPath::avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    }
    return false;
}

// Asked while the program loads, so that the audio thread only ever reads it.
VectorPath choosePath() {
    VectorPath path = supported(VectorPath::avx512) ? VectorPath::avx512
                      : supported(VectorPath::avx2) ? VectorPath::avx2
                                                    : VectorPath::baseline;
    if (const char* wanted = std::getenv("TINDLEBAY_VECTOR")) {
        // The comparison relies on VectorPath listing its paths from narrow to wide. With avx2
        // chosen, "sse2" lowers the path to baseline, while "avx512" leaves it alone.
        for (VectorPath narrower : {VectorPath::baseline, VectorPath::avx2, VectorPath::avx512})
            if (std::strcmp(wanted, vectorPathName(narrower)) == 0 && narrower < path)
                path = narrower;
    }
    return path;
}
} // namespace

namespace vectorTarget {
std::atomic<VectorPath> path{choosePath()};
} // namespace vectorTarget

// Relaxed order is enough, as no other data is published through this value.
VectorPath vectorPath() { return vectorTarget::path.load(std::memory_order_relaxed); }

bool vectorPathSupported(VectorPath path) { return supported(path); }

bool setVectorPath(VectorPath path) {
    if (!supported(path))
        return false;
    vectorTarget::path.store(path, std::memory_order_relaxed);
    return true;
}

const char* vectorPathName(VectorPath path) {
    switch (path) {
    case VectorPath::avx2: return "avx2";
    case VectorPath::avx512: return "avx512";
    default: return "sse2";
    }
}
