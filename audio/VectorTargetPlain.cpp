/*
 * Offers the baseline path alone: choosing it succeeds without changing anything, and choosing
 * another fails, though each has a name.
 */
#include "audio/VectorPath.h"

VectorPath vectorPath() { return VectorPath::baseline; }

bool vectorPathSupported(VectorPath path) { return path == VectorPath::baseline; }

bool setVectorPath(VectorPath path) { return path == VectorPath::baseline; }

const char* vectorPathName(VectorPath path) {
    switch (path) {
    case VectorPath::avx2: return "avx2";
    case VectorPath::avx512: return "avx512";
    default: return "sse2";
    }
}
