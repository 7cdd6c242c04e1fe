// ALSA and JACK, called directly.
#include "audio/SoundLibraries.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <mutex>

namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropJackMessage(const char*) {}

} // namespace

void SoundLibraries::silence() {
    // Once: the handlers are process-wide, and JACK's is replaced by PortAudio's own
    // (equally quiet) one while a PortAudio session runs.
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(dropAlsaMessage);
        jack_set_error_function(dropJackMessage);
        jack_set_info_function(dropJackMessage);
    });
}

bool SoundLibraries::defaultOutputMayOpen(PaHostApiTypeId api) {
    silence();
    if (api == paJACK) {
        // The server PortAudio would reach: JACK_DEFAULT_SERVER, never one started for us.
        jack_status_t status{};
        jack_client_t* client = jack_client_open("tindlebay-probe", JackNoStartServer, &status);
        if (!client)
            return false;
        jack_client_close(client);
        return true;
    }
    if (api == paALSA) {
        // Non-blocking: a device another program holds is for the real start to judge.
        snd_pcm_t* pcm = nullptr;
        const int result = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (result == 0)
            snd_pcm_close(pcm);
        return result == 0 || result == -EBUSY || result == -EAGAIN;
    }
    return true;
}
