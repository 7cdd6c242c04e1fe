#pragma once

#include <portaudio.h>

#include <span>

/// An audio interface name as the player gives it (flag -aa, settings key aa).
struct HostApiName {
    const char* name;
    PaHostApiTypeId type;
};

/// The names the help text lists, in lookup order; every system knows these.
inline constexpr HostApiName listedHostApiNames[] = {
    {"DirectSound", paDirectSound}, {"ASIO", paASIO}, {"MME", paMME},   {"ALSA", paALSA},
    {"JACK", paJACK},               {"OSS", paOSS},   {"CoreAudio", paCoreAudio},
};

/// Every name PortAudioDevice::setAudioApi knows, in lookup order: the listed ones,
/// and on Windows also "WASAPI". audio/HostApiNames.cpp (Linux) and
/// audio/HostApiNamesWindows.cpp implement it; the build compiles one.
std::span<const HostApiName> hostApiNames();
