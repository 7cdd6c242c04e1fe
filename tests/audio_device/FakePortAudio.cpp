#include "FakePortAudio.h"

namespace {
int streamToken;
}

FakePortAudio& fakePortAudio() {
    static FakePortAudio fake;
    return fake;
}

void resetFakePortAudio() {
    FakePortAudio& fake = fakePortAudio();
    fake = FakePortAudio();
    fake.hostApis = {{1, paALSA, "ALSA", 2, 0, 1}, {1, paOSS, "OSS", 0, paNoDevice, paNoDevice}};
    fake.devices = {{2, "capture", 0, 2, 0, 0.01, 0.01, 0.04, 0.04, 44100.0},
                    {2, "playback", 0, 0, 2, 0.01, 0.01, 0.05, 0.0625, 44100.0}};
}

extern "C" {

PaError Pa_Initialize(void) {
    fakePortAudio().calls.push_back("Pa_Initialize");
    return fakePortAudio().initializeResult;
}

PaError Pa_Terminate(void) {
    fakePortAudio().calls.push_back("Pa_Terminate");
    return paNoError;
}

PaHostApiIndex Pa_GetDefaultHostApi(void) {
    return fakePortAudio().hostApis.empty() ? paNoDevice : fakePortAudio().defaultHostApi;
}

PaHostApiIndex Pa_HostApiTypeIdToHostApiIndex(PaHostApiTypeId type) {
    FakePortAudio& fake = fakePortAudio();
    fake.calls.push_back("Pa_HostApiTypeIdToHostApiIndex " + std::to_string(type));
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
    fake.calls.push_back("Pa_IsFormatSupported " + std::to_string(static_cast<int>(rate)) +
                         (input ? " with input" : ""));
    return fake.formatResult(rate);
}

PaError Pa_OpenStream(PaStream** stream, const PaStreamParameters* input, const PaStreamParameters* output,
                      double rate, unsigned long framesPerBuffer, PaStreamFlags flags, PaStreamCallback* callback,
                      void* userData) {
    FakePortAudio& fake = fakePortAudio();
    fake.calls.push_back("Pa_OpenStream");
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
    fakePortAudio().calls.push_back(stream == &streamToken ? "Pa_StartStream" : "Pa_StartStream bad stream");
    return fakePortAudio().startResult;
}

PaError Pa_StopStream(PaStream* stream) {
    fakePortAudio().calls.push_back(stream == &streamToken ? "Pa_StopStream" : "Pa_StopStream bad stream");
    return paNoError;
}

PaError Pa_CloseStream(PaStream* stream) {
    fakePortAudio().calls.push_back(stream == &streamToken ? "Pa_CloseStream" : "Pa_CloseStream bad stream");
    return paNoError;
}

} // extern "C"
