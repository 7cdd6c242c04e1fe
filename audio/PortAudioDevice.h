#pragma once

#include <portaudio.h>

#include <string>

#include "audio/PortAudioCallback.h"

/// The game's only contact with the sound hardware: one PortAudio output stream of
/// 32-bit float samples on a host API chosen by name, forwarding every buffer to a
/// PortAudioCallback. Main thread only; the callback runs on PortAudio's thread.
class PortAudioDevice {
public:
    PortAudioDevice();
    ~PortAudioDevice();
    PortAudioDevice(const PortAudioDevice&) = delete;
    PortAudioDevice& operator=(const PortAudioDevice&) = delete;

    void setCallback(PortAudioCallback* receiver);
    void setChannels(int input, int output);
    void setSampleRate(double rate);
    /// "DirectSound", "ASIO", "MME", "ALSA", "JACK", "OSS", "CoreAudio"; anything else
    /// selects DirectSound, which on Linux falls back to the default host API.
    void setAudioApi(const std::string& name);
    /// Opens and starts the stream; false (with a line on standard output) on failure.
    bool start();
    /// Stops and closes the stream and shuts PortAudio down; nothing when not started.
    void stop();

    bool isStarted() const { return started; }
    double currentSampleRate() const { return sampleRate; }
    PaHostApiTypeId currentHostApiType() const { return hostApiType; }

private:
    PaStream* stream = nullptr;
    PortAudioCallback* callback = nullptr;
    int inputChannels = 0;
    int outputChannels = 2;
    double sampleRate = 44100.0;
    PaHostApiTypeId hostApiType = paDirectSound;
    bool started = false;
};
