#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The command line of tindlebay-text.
struct TextOptions {
    std::optional<std::uint32_t> seed;  ///< none: the generator keeps its clock seed, as the game
    std::string dataDirectory;          ///< empty: the executable's folder
    bool noSound = false;
    std::string audioApi;               ///< empty: PortAudio's default host API
    std::string wavFile;                ///< empty: the music is not kept
    bool echo = false;                  ///< without a terminal, each command is written after "> "
    bool help = false;
};

/// Reads the arguments (without the program name): --seed N, --data DIR, --nosound
/// (-ns), --audio-api NAME (-aa NAME), --wav FILE, --echo, --help. A later value flag
/// overrides an earlier one. False with a one-line reason in error when an argument
/// is unknown, lacks its value or holds a bad value.
bool parseTextArguments(const std::vector<std::string>& args, TextOptions& options, std::string& error);

/// The usage text printed by --help, ending with a line break.
const char* textUsage();
