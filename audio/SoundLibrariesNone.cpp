// Platforms whose sound libraries keep quiet by themselves and offer no cheaper look.
#include "audio/SoundLibraries.h"

void SoundLibraries::silence() {}

bool SoundLibraries::defaultOutputMayOpen(PaHostApiTypeId) { return true; }
