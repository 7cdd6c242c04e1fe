#pragma once

#include <string>

class PortAudioCallback;
class PortAudioDevice;

/// How the game's programs set up their audio device before starting it: buffers go
/// to receiver, no input, stereo output at 44100 Hz (the device itself falls back to
/// 48000 Hz), the host API named audioApi (ALSA, JACK, OSS; an empty or unknown name
/// ends up at PortAudio's default). Main thread, before start.
void configureGameDevice(PortAudioDevice& device, PortAudioCallback* receiver, const std::string& audioApi);
