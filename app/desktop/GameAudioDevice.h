#pragma once

// The desktop programs play through PortAudio (the build puts this folder on the
// include path; the browser build puts the page's device there instead).
#include "audio/PortAudioDevice.h"

using GameAudioDevice = PortAudioDevice;
