/*
 * Fills the start-up values from either the argument list or a settings record. Arguments are
 * scanned once per flag, so flags may come in any order and one pass knows nothing of what another
 * took as a value. Defaults are filled in after the scan for their flag, with a message added to
 * the caller's text; nothing is printed here.
 */
#include "app/CommandLine.h"

namespace {

// shortForm may be null for a flag with no short spelling. That is how --help leaves -h to the
// height.
bool matches(const std::string& argument, const char* longForm, const char* shortForm) {
    return argument == longForm || (shortForm && argument == shortForm);
}

// A pass for a flag that takes the next argument as its value: the value argument
// is skipped in this pass; a flag that is the last argument ends the pass.
template <typename Apply>
void valuePass(const std::vector<std::string>& args, const char* longForm, const char* shortForm, Apply apply) {
    // When a flag is repeated the last readable value wins. In "-w -h 600" the width pass takes
    // "-h" as its unreadable value, yet the height pass still finds -h and reads 600.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!matches(args[i], longForm, shortForm))
            continue;
        if (i + 1 >= args.size())
            return;
        apply(args[i + 1]);
        ++i;
    }
}

// Looks at values as well as flags: in "-aa -ns" the second word both names the audio API and
// switches the sound off.
bool anyArgument(const std::vector<std::string>& args, const char* longForm, const char* shortForm) {
    for (const std::string& argument : args)
        if (matches(argument, longForm, shortForm))
            return true;
    return false;
}

} // namespace

const char* StartupValues::helpText() {
    return "\n"
           "Tindlebay\n"
           "\n"
           "Usage:\n"
           "Tindlebay.exe -w [width] -h [height] -a [val] win -ns -nm -aa [name]\n"
           "\n"
           "Flags:\n"
           "--width [val] | -w [val]:\tSet the width of the window.\n"
           "--height [val] | -h [val]:\tSet the height of the window.\n"
           "--antialias [val] | -a [val]:\tSets the antialiasing level (2, 4, or 6).\n"
           "--windowed | -win:\t\tSets whether to start the game in a window rather than fullscreen.\n"
           "--nosound | -ns:\t\tSwitches off the sound output.\n"
           "--nomusic | -nm:\t\tSwitches off the background music.\n"
           "--audio-api [name] | -aa [name]:\t\tSets the audio API to use.  Can be DirectSound, ASIO, MME, ALSA, "
           "JACK, OSS, CoreAudio.\n"
           "--help:\t\t\t\tDisplay this help.\n";
}

bool StartupValues::readArguments(const std::vector<std::string>& args, ScreenSize screen, std::string& out) {
    // Tested before anything is stored, so a help request leaves all values at their defaults.
    if (anyArgument(args, "--help", nullptr)) {
        out += helpText();
        return false;
    }

    valuePass(args, "--width", "-w", [&](const std::string& value) { readInt(value, width); });
    // Zero stands for a missing flag, an unreadable value and a plain "-w 0" alike; each takes the
    // screen's width.
    if (width == 0) {
        width = screen.width;
        out += "Using default width = " + std::to_string(width) + "\n";
    }
    valuePass(args, "--height", "-h", [&](const std::string& value) { readInt(value, height); });
    if (height == 0) {
        height = screen.height;
        out += "Using default height = " + std::to_string(height) + "\n";
    }
    if (anyArgument(args, "--windowed", "-win"))
        fullscreen = false;
    if (anyArgument(args, "--nosound", "-ns"))
        noSound = true;
    if (anyArgument(args, "--nomusic", "-nm"))
        noMusic = true;
    valuePass(args, "--audio-api", "-aa", [&](const std::string& value) { audioApi = value; });

    // Not a valuePass, because here the flag counts even as the last argument: "-a" alone gives 2,
    // "-a 1" is raised to 2, "-a 4" stays 4. Without the flag the value stays 0, which is off.
    bool antialiasSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!matches(args[i], "--antialias", "-a"))
            continue;
        antialiasSeen = true;
        if (i + 1 < args.size()) {
            readInt(args[i + 1], antialiasing);
            ++i;
        }
    }
    if (antialiasSeen && antialiasing < 2) {
        antialiasing = 2;
        out += "Using 2x antialiasing.\n";
    }
    return true;
}

void StartupValues::readSettings(const Settings& settings) {
    width = settings.width;
    height = settings.height;
    // Zero or less leaves the present value alone. Likewise the two sound switches below can only
    // be turned on here, while size, fullscreen and audio API are overwritten.
    if (settings.antialiasing > 0)
        antialiasing = settings.antialiasing;
    fullscreen = settings.fullscreen;
    if (settings.noSound)
        noSound = true;
    if (settings.noMusic)
        noMusic = true;
    audioApi = settings.audioApi;
}
