#pragma once

#include <string>
#include <vector>

/// The few file-system questions the game asks, as static operations without state.
///
/// Paths are UTF-8 strings with the system's separator ("/" on Linux, a backslash on
/// Windows; see util/Platform.h for what each system is asked). Every operation is
/// synchronous, runs on the caller's thread (the main thread in the game) and never
/// throws: a missing path gives false, 0 or an empty string.
class FilePath {
public:
    /// True when the path names an existing file or folder; false for an empty path.
    static bool exists(const std::string& path);

    /// True when the path exists and is not a folder; false for an empty path.
    static bool isFile(const std::string& path);

    /// True when the path exists and is a folder. False for an empty path (silently),
    /// and false with the line "FilePath::isDirectory() error: <system text>" printed
    /// when the path cannot be examined.
    static bool isDirectory(const std::string& path);

    /// Folder of the running executable, without a trailing separator; symlinks
    /// are resolved, so a bin/ link to an installed game still finds its data.
    /// Empty when it cannot be determined.
    static std::string executableDirectory();

    /// folder + separator + name, with no check or normalisation.
    static std::string join(const std::string& folder, const std::string& name);

    /// Text after the last full stop, or the whole path when it has none. Empty
    /// for an empty path or a folder; a missing path prints isDirectory's line.
    static std::string extension(const std::string& path);

    /// Number of entries in a folder other than "." and ".."; 0 when the path is
    /// empty or not a folder.
    static int countEntries(const std::string& folder);

    /// folder + separator + the name of the index-th entry (0-based, "." and ".." skipped)
    /// in the order the file system lists them; empty when there is no such entry.
    static std::string entryAt(const std::string& folder, int index);

    /// The folders tried for fonts before the game's own fonts/ folder, in order:
    /// $XDG_DATA_HOME/fonts (else ~/.local/share/fonts), ~/.fonts,
    /// /usr/local/share/fonts and /usr/share/fonts/truetype on Linux;
    /// %SystemDrive%\Windows\Fonts on Windows.
    static std::vector<std::string> systemFontDirectories();
};
