// ALSA and JACK: their error (and JACK's info) callbacks, set to functions that drop
// the message.
#include "audio/SoundLibraryLog.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <mutex>

namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropJackMessage(const char*) {}

} // namespace

void SoundLibraryLog::silence() {
    // Once: the callbacks are process-wide, and JACK's may be replaced by PortAudio's
    // own (equally quiet) one while a session runs.
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(dropAlsaMessage);
        jack_set_error_function(dropJackMessage);
        jack_set_info_function(dropJackMessage);
    });
}
