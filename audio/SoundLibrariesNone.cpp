// Platforms whose sound libraries keep quiet by themselves, offer no cheaper look, and
// need nothing kept loaded or shared.
#include "audio/SoundLibraries.h"

void SoundLibraries::silence() {}

bool SoundLibraries::debugMessagesWanted() { return false; }

bool SoundLibraries::defaultOutputMayOpen(PaHostApiTypeId) { return true; }

void SoundLibraries::shareMemoryArenas() {}

void SoundLibraries::noteLoadedLibraries() {}

void SoundLibraries::keepLoaded() {}
