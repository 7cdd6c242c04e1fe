// C libraries without glibc's arenas (musl's malloc does not make one per thread):
// nothing to share.
#include "audio/SoundLibraries.h"

void SoundLibraries::shareMemoryArenas() {}
