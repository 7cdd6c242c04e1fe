/*
 * Passes the game's fixed format and the caller's choices to the device's setters without starting
 * it.
 */
#include "audio/DeviceSettings.h"

#include "audio/PortAudioDevice.h"

void configureGameDevice(PortAudioDevice& device, PortAudioCallback* receiver, const std::string& audioApi) {
    device.setCallback(receiver);
    device.setChannels(0, 2);
    device.setSampleRate(44100.0);
    device.setAudioApi(audioApi);
}
