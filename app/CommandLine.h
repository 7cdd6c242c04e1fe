#pragma once

#include <string>
#include <vector>

#include "app/ScreenSize.h"
#include "app/Settings.h"

/// The seven start-up values, from the command line or (with no argument at all)
/// from the settings file, never from a mix.
struct StartupValues {
    int width = 0;          ///< window width in pixels; 0 = not given
    int height = 0;         ///< window height in pixels; 0 = not given
    bool fullscreen = true;
    int antialiasing = 0;   ///< multisample count, 0 = off
    bool noSound = false;
    bool noMusic = false;
    std::string audioApi;   ///< empty = the audio device's default

    /// The help text, each line ended by "\n" (main adds the two empty lines after it).
    static const char* helpText();

    /// Reads the flags. Each flag has a pass of its own over all arguments, in the
    /// order help, width, height, windowed, no sound, no music, audio API,
    /// antialiasing; flags match whole and case-sensitively; values follow their
    /// flag as the next argument and are read like stream extraction ("800x600" is
    /// 800); unreadable values leave the value as it was. Messages, each line ended
    /// by "\n", are added to out, for the caller to print.
    /// Returns false when "--help" was found: out got the help text and nothing
    /// else was set.
    bool readArguments(const std::vector<std::string>& args, ScreenSize screen, std::string& out);

    /// Takes the values of a settings record (the way with no arguments).
    void readSettings(const Settings& settings);
};
