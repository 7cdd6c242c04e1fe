#pragma once

// The desktop programs play through PortAudio (the build puts this folder on the
// include path; the browser build puts the page's device there instead).
#include <system_error>
#include <thread>

#include "audio/PortAudioDevice.h"
#include "audio/Wavetables.h"

using GameAudioDevice = PortAudioDevice;

/// Builds the synths' wavetables (some 7 ms of sines) on a thread of their own, so
/// that they are ready when the first state builds the audio engine instead of
/// lengthening the way to the first frame; a voice made sooner waits for them. The
/// first call of the process only; the thread is joined at exit.
inline void prepareGameAudio() {
    struct Ahead {
        std::thread builder;
        Ahead() {
            try {
                builder = std::thread([] { Wavetables::instance(); });
            } catch (const std::system_error&) {
                // No thread: the first voice builds them, as it always could.
            }
        }
        ~Ahead() {
            if (builder.joinable())
                builder.join();
        }
    };
    static Ahead ahead;
}
