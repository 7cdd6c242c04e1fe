#pragma once

// The browser build plays through the page's music (the build puts this folder on
// the include path in place of the desktop's PortAudio device).
#include "audio/Wavetables.h"
#include "web/WebAudioDevice.h"

using GameAudioDevice = WebAudioDevice;

/// The page's worklet builds its own engine and wavetables and renders there; this
/// module's engine never sounds, so its voices leave the wavetables unbuilt (some 27 ms
/// of the page's start).
inline void prepareGameAudio() { Wavetables::deferUntilRead(); }
