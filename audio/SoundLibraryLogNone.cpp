// Platforms whose sound libraries keep quiet by themselves.
#include "audio/SoundLibraryLog.h"

void SoundLibraryLog::silence() {}
