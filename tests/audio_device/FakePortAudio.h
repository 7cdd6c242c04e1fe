#pragma once

#include <portaudio.h>

#include <functional>
#include <string>
#include <vector>

/// A stand-in for the PortAudio library, linked instead of the real one: it plays a
/// scripted machine and records which functions the device calls, in order.
struct FakePortAudio {
    std::vector<std::string> calls;

    PaError initializeResult = paNoError;
    std::vector<PaHostApiInfo> hostApis;
    PaHostApiIndex defaultHostApi = 0;
    std::vector<PaDeviceInfo> devices;
    std::function<PaError(double rate)> formatResult = [](double) { return paFormatIsSupported; };
    PaError openResult = paNoError;
    PaError startResult = paNoError;

    // What the last Pa_OpenStream was given.
    bool openedWithInput = false;
    bool openedWithOutput = false;
    PaStreamParameters input{};
    PaStreamParameters output{};
    double openRate = 0.0;
    unsigned long framesPerBuffer = 1234;
    PaStreamFlags flags = 1234;
    PaStreamCallback* callback = nullptr;
    void* userData = nullptr;
};

/// The one fake, reset to "a Linux machine with ALSA and one sound card".
FakePortAudio& fakePortAudio();
void resetFakePortAudio();
