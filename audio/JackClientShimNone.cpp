// A build without PortAudio's JACK host API (Windows) has no JACK client to wake.
#include "audio/JackClientShim.h"

void JackClientShim::wakeClients() {}
