#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The operating-system calls the game needs, behind one small interface.
///
/// util/PlatformWindows.cpp implements it on Windows, util/PlatformLinux.cpp on Linux
/// and util/PlatformWeb.cpp in a browser page; the last two share the POSIX calls of
/// util/PlatformPosix.cpp (emscripten's C library is a POSIX one over the page's
/// in-memory file system). The build compiles one system's side. Everything above this
/// layer is the same on every system. Paths are UTF-8 strings; the Windows side
/// converts them to and from the system's wide strings, so a user name outside the
/// ANSI code page still works.
/// Main thread only unless said otherwise.
namespace platform {

/// The separator between a folder and a name: '/' on Linux, '\\' on Windows.
char pathSeparator();

/// What the file system says about one path.
struct PathStatus {
    enum class Kind { File, Directory, Missing, Unreadable };
    Kind kind = Kind::Missing;
    /// For Missing and Unreadable: the system's own message text for the error
    /// (strerror on Linux; FormatMessage in the user's language on Windows, with its
    /// own line end). Empty when the system has no text for it.
    std::string error;

    bool found() const { return kind == Kind::File || kind == Kind::Directory; }
};

/// Attributes of path (stat / GetFileAttributesW). Missing means the path or one of
/// its folders does not exist; Unreadable is every other failure.
PathStatus pathStatus(const std::string& path);

/// Creates one folder level; false when it could not be created.
bool createDirectory(const std::string& path);

/// Calls visit with the name of every entry of folder but "." and "..", in the
/// order the system lists them; visit returns false to stop early. False when the
/// folder cannot be listed.
bool forEachEntry(const std::string& folder, const std::function<bool(const std::string& name)>& visit);

/// Full path of the running executable (symlinks resolved on Linux); empty when it
/// cannot be obtained, and always in a browser, whose data lies at the root of the
/// page's file system.
std::string executablePath();

/// The user's roaming application-data folder, which the settings folder lives in:
/// on Windows the shell's CSIDL_APPDATA folder, asked for without creating it; on
/// Linux $XDG_CONFIG_HOME, else $HOME/.config (created when missing: on Windows that
/// folder always exists, on a fresh Linux account it may not). Empty when the
/// system cannot name one, and always in a browser, which keeps no settings file.
std::optional<std::string> applicationDataFolder();

/// The folders tried for fonts before the game's own fonts/ folder, in order.
/// Windows: %SystemDrive%\Windows\Fonts (the Windows folder's Fonts when SystemDrive
/// is not set). Linux: $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), ~/.fonts,
/// /usr/local/share/fonts and /usr/share/fonts/truetype. None in a browser.
std::vector<std::string> systemFontDirectories();

/// Opens an existing file for reading bytes; null when it cannot be opened.
std::FILE* openForReading(const std::string& path);

/// Creates a new file for writing bytes, failing (null) when one is there already,
/// so a file that appeared meanwhile is never emptied.
std::FILE* createNewFile(const std::string& path);

/// The local calendar time of a moment, without the C library's shared buffer
/// (localtime_r / localtime_s); false when it cannot be worked out.
bool localTime(std::time_t moment, std::tm& local);

/// Sets an environment variable of this process; an existing value stays unless
/// overwrite is set.
void setEnvironment(const char* name, const char* value, bool overwrite);

/// The SDL video driver used unless the player names one in SDL_VIDEODRIVER: "x11"
/// on Linux (without a display SDL 1.2 would draw into the terminal instead); empty
/// on Windows and in a browser, whose SDL default is the right one (in a browser the
/// page's canvas).
std::string videoDriver();

/// Makes standard output and standard error write "\n" as it is (Windows' C library
/// would write CR LF), so the programs print the same bytes on every system. Called
/// first thing in main.
void keepLineEndsAsWritten();

} // namespace platform
