#include "FakePortAudio.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

// The JACK library's registration function, as the device's JACK shim defines it.
extern "C" void jack_on_shutdown(void* client, void (*handler)(void*), void* argument);
extern "C" int jack_client_close(void* client);

namespace {
// The fake's side of the threads: what guards the machine, and what stop and abort
// wait for.
struct Sync {
    std::mutex mutex;
    std::condition_variable changed;
    bool shutdownNoticed = false;
    bool released = false;
} threads;

int streamToken;
int jackClient;
bool clientRegistered = false;

void record(const std::string& call) {
    std::lock_guard lock(threads.mutex);
    fakePortAudio().calls.push_back(call);
}

bool hasJack(const FakePortAudio& fake) {
    return std::any_of(fake.hostApis.begin(), fake.hostApis.end(),
                       [](const PaHostApiInfo& api) { return api.type == paJACK; });
}

/// A test program that also loads the real libjack (through the real PortAudio linked
/// beside the fake) would have the shim hand this made-up client to JACK itself, so
/// the JACK client is only played where no real one can be reached.
bool realJackLoaded() { return dlsym(RTLD_DEFAULT, "jack_client_open") != nullptr; }

// What PortAudio's JACK host API registers: a notice that the server is gone.
void jackShutdown(void*) {
    std::lock_guard lock(threads.mutex);
    threads.shutdownNoticed = true;
    threads.changed.notify_all();
}

// Stop and abort: wait as the real library would.
void waitLikePortAudio() {
    FakePortAudio& fake = fakePortAudio();
    std::unique_lock lock(threads.mutex);
    if (fake.hangs)
        threads.changed.wait(lock, [] { return threads.released; });
    if (fake.serverDead) {
        threads.shutdownNoticed = false; // the first notice came before anyone waited
        threads.changed.wait(lock, [] { return threads.shutdownNoticed; });
    }
}
} // namespace

FakePortAudio& fakePortAudio() {
    static FakePortAudio fake;
    return fake;
}

void resetFakePortAudio() {
    std::lock_guard lock(threads.mutex);
    FakePortAudio& fake = fakePortAudio();
    fake = FakePortAudio();
    fake.hostApis = {{1, paALSA, "ALSA", 2, 0, 1}, {1, paOSS, "OSS", 0, paNoDevice, paNoDevice}};
    fake.devices = {{2, "capture", 0, 2, 0, 0.01, 0.01, 0.04, 0.04, 44100.0},
                    {2, "playback", 0, 0, 2, 0.01, 0.01, 0.05, 0.0625, 44100.0}};
    threads.shutdownNoticed = false;
    threads.released = false;
}

std::vector<std::string> callsSnapshot() {
    std::lock_guard lock(threads.mutex);
    return fakePortAudio().calls;
}

void releaseHang() {
    std::lock_guard lock(threads.mutex);
    threads.released = true;
    threads.changed.notify_all();
}

void addJackServer(FakePortAudio& fake, double rate) {
    const PaHostApiIndex index = static_cast<PaHostApiIndex>(fake.hostApis.size());
    fake.hostApis.push_back({1, paJACK, "JACK Audio Connection Kit", 1, paNoDevice, 2});
    fake.devices.resize(2);
    fake.devices.push_back({2, "system", index, 0, 2, 0.005, 0.005, 0.005, 0.005, rate});
    fake.formatResult = [rate](double asked) { return asked == rate ? paFormatIsSupported : paInvalidSampleRate; };
}

extern "C" {

PaError Pa_Initialize(void) {
    record("Pa_Initialize");
    FakePortAudio& fake = fakePortAudio();
    bool registerJack = false;
    PaError result;
    {
        std::lock_guard lock(threads.mutex);
        ++fake.initializeCount;
        if (fake.onInitialize)
            fake.onInitialize(fake, fake.initializeCount);
        result = fake.initializeResult;
        registerJack = result == paNoError && hasJack(fake) && !realJackLoaded();
    }
    if (registerJack) {
        jack_on_shutdown(&jackClient, jackShutdown, nullptr);
        clientRegistered = true;
    }
    return result;
}

PaError Pa_Terminate(void) {
    record("Pa_Terminate");
    if (clientRegistered) {
        jack_client_close(&jackClient);
        clientRegistered = false;
    }
    return paNoError;
}

PaHostApiIndex Pa_GetDefaultHostApi(void) {
    return fakePortAudio().hostApis.empty() ? paNoDevice : fakePortAudio().defaultHostApi;
}

PaHostApiIndex Pa_HostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
    FakePortAudio& fake = fakePortAudio();
    record("Pa_HostApiTypeIdToHostApiIndex " + std::to_string(type));
    for (std::size_t i = 0; i < fake.hostApis.size(); ++i)
        if (fake.hostApis[i].type == type)
            return static_cast<PaHostApiIndex>(i);
    return paHostApiNotFound;
}

const PaHostApiInfo* Pa_GetHostApiInfo(PaHostApiIndex index) {
    FakePortAudio& fake = fakePortAudio();
    if (index < 0 || index >= static_cast<PaHostApiIndex>(fake.hostApis.size()))
        return nullptr;
    return &fake.hostApis[index];
}

const PaDeviceInfo* Pa_GetDeviceInfo(PaDeviceIndex device) {
    FakePortAudio& fake = fakePortAudio();
    if (device < 0 || device >= static_cast<PaDeviceIndex>(fake.devices.size()))
        return nullptr;
    return &fake.devices[device];
}

PaError Pa_IsFormatSupported(const PaStreamParameters* input, const PaStreamParameters*, double rate) {
    FakePortAudio& fake = fakePortAudio();
    record("Pa_IsFormatSupported " + std::to_string(static_cast<int>(rate)) + (input ? " with input" : ""));
    return fake.formatResult(rate);
}

PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                      double rate, unsigned long framesPerBuffer, PaStreamFlags flags, PaStreamCallback* callback,
                      void* userData) {
    FakePortAudio& fake = fakePortAudio();
    record("Pa_OpenStream");
    std::lock_guard lock(threads.mutex);
    fake.openedWithInput = input != nullptr;
    fake.openedWithOutput = output != nullptr;
    if (input)
        fake.input = *input;
    if (output)
        fake.output = *output;
    fake.openRate = rate;
    fake.framesPerBuffer = framesPerBuffer;
    fake.flags = flags;
    fake.callback = callback;
    fake.userData = userData;
    if (fake.openResult != paNoError)
        return fake.openResult;
    *stream = &streamToken;
    return paNoError;
}

PaError Pa_StartStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_StartStream" : "Pa_StartStream bad stream");
    return fakePortAudio().startResult;
}

PaError Pa_StopStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_StopStream" : "Pa_StopStream bad stream");
    waitLikePortAudio();
    return paNoError;
}

PaError Pa_AbortStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_AbortStream" : "Pa_AbortStream bad stream");
    waitLikePortAudio();
    return paNoError;
}

PaError Pa_CloseStream(PaStream* stream) {
    record(stream == &streamToken ? "Pa_CloseStream" : "Pa_CloseStream bad stream");
    return paNoError;
}

PaError Pa_IsStreamActive(PaStream* stream) {
    FakePortAudio& fake = fakePortAudio();
    std::lock_guard lock(threads.mutex);
    return stream == &streamToken ? fake.activeResult : paBadStreamPtr;
}

} // extern "C"
