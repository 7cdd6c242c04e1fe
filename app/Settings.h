#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/ScreenSize.h"

/// The per-user settings folder: the application-data folder's Vantlow
/// (platform::applicationDataFolder: $XDG_CONFIG_HOME/Vantlow, else ~/.config/Vantlow
/// on Linux; the roaming AppData folder's Vantlow on Windows), created (one level)
/// with the line "Created <path> path." when missing. When the system names no such
/// folder it prints "Error: Could not find Application Data directory." and returns
/// ".Vantlow" (relative, not created).
std::string settingsFolder();

/// Start-up values kept between runs in settingsFolder()/Vantlow.conf: seven lines
/// of key, one separator character and value, ended by CR LF (a lone LF too):
///   w <int>  h <int>  a <int>  f <0|1>  ns <0|1>  nm <0|1>  aa <text to line end>
/// Lines may come in any order, a later line wins, unknown keys are ignored. Lines
/// of any length are read whole, so a long line never swallows the lines after it.
///
/// The file is written with defaults only when it does not exist; an existing file
/// is never rewritten, even one that cannot be read. Main thread only.
struct Settings {
    int width = 1024;
    int height = 768;
    int antialiasing = 6;
    bool fullscreen = true;
    bool noSound = false;
    bool noMusic = false;
    std::string audioApi = "DirectSound";

    /// Fills the record from the file, writing the default file first when there
    /// is none. The screen size is asked for only when defaults are written; when
    /// it cannot be found (no display) no file is written: the default values with
    /// 1280 x 720 apply to this run only, with the line "No display found: ...".
    /// A file that exists but cannot be read (or is a folder) gives the line
    /// "Could not read <file>" and the values before reading.
    /// In the browser there is no file: the default values with the page's size
    /// (screenSize) in a window, nothing written or printed.
    void load(const std::function<std::optional<ScreenSize>()>& screenSize = ScreenSize::find);

    /// Writes the default file (screen size, a 0, f 1, ns 0, nm 0, aa DirectSound)
    /// unless a file is there already. Nothing in the browser.
    void writeDefaults(ScreenSize size);

    /// The default file's seven lines for a screen size, each ended by CR LF.
    static std::string defaultText(ScreenSize size);

    /// Applies one line (without its line end) by its first two characters.
    void applyLine(const std::string& line);
    /// Applies every line of text, in order; a CR before the LF is not part of the line.
    void applyLines(std::string_view text);
};

/// Reads a whole number the way a stream extracts an int: leading white space,
/// optional sign, digits up to the first other character. False (value untouched)
/// when the text does not begin with a number or the number does not fit an int.
bool readInt(const std::string& text, int& value);
