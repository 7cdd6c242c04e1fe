#include "audio/PortAudioDevice.h"

#include <iostream>

namespace {

struct ApiName {
    const char* name;
    PaHostApiTypeId type;
};

// Looked up in this order; the first exact (case-sensitive) match wins.
constexpr ApiName apiNames[] = {
    {"DirectSound", paDirectSound}, {"ASIO", paASIO}, {"MME", paMME},   {"ALSA", paALSA},
    {"JACK", paJACK},               {"OSS", paOSS},   {"CoreAudio", paCoreAudio},
};

const char* nameOfApi(PaHostApiTypeId type) {
    for (const ApiName& entry : apiNames)
        if (entry.type == type)
            return entry.name;
    return "unknown";
}

// Runs on PortAudio's audio thread: nothing but the forward, so nothing here can
// allocate, lock or wait.
int streamCallback(const void* input, void* output, unsigned long frameCount,
                   const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags, void* userData) {
    if (userData)
        static_cast<PortAudioCallback*>(userData)->processAudio(
            static_cast<const float*>(input), static_cast<float*>(output), frameCount);
    return paContinue;
}

// Parameters for one direction of the stream, or false when the direction is
// wanted but there is no device for it.
bool streamParameters(PaDeviceIndex device, int channels, bool output, PaStreamParameters& parameters) {
    parameters.device = device;
    parameters.channelCount = channels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = 0.0;
    parameters.hostApiSpecificStreamInfo = nullptr;
    if (channels < 1)
        return true;
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (!info)
        return false;
    // The lowest latency starves or crackles on a busy Linux desktop; background music
    // needs none of it.
    parameters.suggestedLatency = output ? info->defaultHighOutputLatency : info->defaultHighInputLatency;
    return true;
}

} // namespace

PortAudioDevice::PortAudioDevice() {}

PortAudioDevice::~PortAudioDevice() { stop(); }

void PortAudioDevice::setCallback(PortAudioCallback* receiver) { callback = receiver; }

void PortAudioDevice::setChannels(int input, int output) {
    inputChannels = input;
    outputChannels = output;
}

void PortAudioDevice::setSampleRate(double rate) { sampleRate = rate; }

void PortAudioDevice::setAudioApi(const std::string& name) {
    hostApiType = paDirectSound;
    for (const ApiName& entry : apiNames) {
        if (name == entry.name) {
            hostApiType = entry.type;
            return;
        }
    }
}

bool PortAudioDevice::start() {
    if (started)
        return false;
    if (Pa_Initialize() != paNoError) {
        std::cout << "PortAudioDevice Error: Could not initialise." << std::endl;
        return false;
    }

    PaHostApiIndex apiIndex = Pa_HostApiTypeIdToHostApiIndex(hostApiType);
    const PaHostApiInfo* api = apiIndex < 0 ? nullptr : Pa_GetHostApiInfo(apiIndex);
    if (!api) {
        // The Windows names (and an empty or unknown name) end up here on Linux.
        apiIndex = Pa_GetDefaultHostApi();
        api = apiIndex < 0 ? nullptr : Pa_GetHostApiInfo(apiIndex);
        if (!api) {
            std::cout << "PortAudioDevice Error: No audio interface available." << std::endl;
            Pa_Terminate();
            return false;
        }
        std::cout << "PortAudioDevice: " << nameOfApi(hostApiType) << " not available, using "
                  << (api->name ? api->name : "the default") << "." << std::endl;
    }

    PaStreamParameters input;
    PaStreamParameters output;
    if (!streamParameters(api->defaultInputDevice, inputChannels, false, input)) {
        std::cout << "PortAudioDevice Error: No input device." << std::endl;
        Pa_Terminate();
        return false;
    }
    if (!streamParameters(api->defaultOutputDevice, outputChannels, true, output)) {
        std::cout << "PortAudioDevice Error: No output device." << std::endl;
        Pa_Terminate();
        return false;
    }

    if (Pa_IsFormatSupported(nullptr, &output, sampleRate) == paInvalidSampleRate) {
        std::cout << "44100Hz samplerate not supported, using 48000Hz." << std::endl;
        sampleRate = 48000.0;
        if (Pa_IsFormatSupported(nullptr, &output, sampleRate) == paInvalidSampleRate)
            std::cout << "48000Hz not supported either?" << std::endl;
    }

    if (Pa_OpenStream(&stream, inputChannels < 1 ? nullptr : &input, outputChannels < 1 ? nullptr : &output,
                      sampleRate, paFramesPerBufferUnspecified, paNoFlag, streamCallback, callback) != paNoError) {
        std::cout << "PortAudioDevice Error: Could not open stream." << std::endl;
        stream = nullptr;
        Pa_Terminate();
        return false;
    }
    if (Pa_StartStream(stream) != paNoError) {
        std::cout << "PortAudioDevice Error: Could not start stream." << std::endl;
        Pa_CloseStream(stream);
        stream = nullptr;
        Pa_Terminate();
        return false;
    }
    started = true;
    return true;
}

void PortAudioDevice::stop() {
    if (!started)
        return;
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    Pa_Terminate();
    stream = nullptr;
    started = false;
}
