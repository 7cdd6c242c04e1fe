// Stand-in device: opens nothing yet.
#include "audio/PortAudioDevice.h"

PortAudioDevice::PortAudioDevice() {}
PortAudioDevice::~PortAudioDevice() { stop(); }
void PortAudioDevice::setCallback(PortAudioCallback* receiver) { callback = receiver; }
void PortAudioDevice::setChannels(int input, int output) {
    inputChannels = input;
    outputChannels = output;
}
void PortAudioDevice::setSampleRate(double rate) { sampleRate = rate; }
void PortAudioDevice::setAudioApi(const std::string&) {}
bool PortAudioDevice::start() { return false; }
void PortAudioDevice::stop() { started = false; }
