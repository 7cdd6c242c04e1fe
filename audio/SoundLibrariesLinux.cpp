// ALSA and JACK, called directly, and PortAudio's logging hook.
#include "audio/SoundLibraries.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <jack/jack.h>
#include <link.h>

#include <mutex>
#include <string>
#include <vector>

// PortAudio's own diagnostics ("Expression '...' failed in ...", three lines each time a
// stream's server goes away). Our build of PortAudio has the hook; a system library
// that keeps it hidden leaves this null, and its lines are printed as before.
extern "C" __attribute__((weak)) void PaUtil_SetDebugPrintFunction(void (*)(const char*));

namespace {

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropMessage(const char*) {}

} // namespace

void SoundLibraries::silence() {
    // Once: the handlers are process-wide, and JACK's is replaced by PortAudio's own
    // (equally quiet) one while a PortAudio session runs.
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(dropAlsaMessage);
        jack_set_error_function(dropMessage);
        jack_set_info_function(dropMessage);
        if (PaUtil_SetDebugPrintFunction)
            PaUtil_SetDebugPrintFunction(dropMessage);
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

void SoundLibraries::keepLoaded() {
    // Names first: the loader's list is locked while it is walked, and dlopen takes
    // that lock too.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* list) {
            if (info->dlpi_name && info->dlpi_name[0])
                static_cast<std::vector<std::string>*>(list)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Opening what is loaded already, with RTLD_NODELETE, marks it never to be unloaded.
    for (const std::string& name : names) {
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
    }
}
