#pragma once

// The browser build plays through the page's music (the build puts this folder on
// the include path in place of the desktop's PortAudio device).
#include "web/WebAudioDevice.h"

using GameAudioDevice = WebAudioDevice;

/// The page's worklet builds its own engine and wavetables: nothing to prepare here.
inline void prepareGameAudio() {}
