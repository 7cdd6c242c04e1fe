#pragma once

#include <portaudio.h>

#include <functional>
#include <string>
#include <vector>

/// A stand-in for the PortAudio library, linked instead of the real one: it plays a
/// scripted machine and records which functions the device calls, in order.
///
/// The device calls it from helper threads too. Set the machine up before the device
/// runs; while it runs, only onInitialize (called inside Pa_Initialize) changes it.
/// Read calls through callsSnapshot() while a helper thread may still be at work.
struct FakePortAudio {
    std::vector<std::string> calls;

    PaError initializeResult = paNoError;
    std::vector<PaHostApiInfo> hostApis;
    PaHostApiIndex defaultHostApi = 0;
    std::vector<PaDeviceInfo> devices;
    std::function<PaError(double rate)> formatResult = [](double) { return paFormatIsSupported; };
    PaError openResult = paNoError;
    PaError startResult = paNoError;
    /// What Pa_IsStreamActive says about the open stream (1 active, 0 not, < 0 error).
    PaError activeResult = 1;
    /// Changes the machine at each Pa_Initialize; attempt counts from 1.
    std::function<void(FakePortAudio&, int attempt)> onInitialize;
    int initializeCount = 0;

    /// Pa_StopStream and Pa_AbortStream hang until releaseHang(), as they do on a sound
    /// server that is held up (stopped, swapped out).
    bool hangs = false;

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
/// A copy of the calls so far, safe while a helper thread makes more.
std::vector<std::string> callsSnapshot();
/// Lets hanging Pa_StopStream and Pa_AbortStream calls return.
void releaseHang();
/// Adds a JACK host API with one playback client at rate Hz (device index 2).
void addJackServer(FakePortAudio& fake, double rate = 44100.0);
