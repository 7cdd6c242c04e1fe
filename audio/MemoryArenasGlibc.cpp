// Arena sharing where the C library has glibc's mallopt (chosen by CMake's check).
#include "audio/SoundLibraries.h"

#include <malloc.h>

#include <mutex>

void SoundLibraries::shareMemoryArenas() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
}
