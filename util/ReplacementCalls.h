#pragma once

#include <cstddef>
#include <string>

/// The file-system calls FileReplacement is made of, one implementation per system
/// (FileReplacementPosix.cpp, FileReplacementWindows.cpp; tests link a fake instead).
/// Paths are UTF-8; a call that fails returns -1 or false with errno set, except where
/// it gives its reason itself. Any thread, one replacement per file at a time.
namespace replacement {

/// What is at the path a replacement is for.
struct Target {
    std::string path;      ///< the file to replace (on Linux with symbolic links followed)
    bool exists = false;
    bool regular = true;   ///< a regular file, or nothing there yet
    bool folder = false;
    unsigned mode = 0;     ///< permissions of an existing file, where the system has them
    bool readOnly = false; ///< an existing file that nobody may write (no write permission at all)
};

Target locate(const std::string& target);

/// A new file of its own beside path (made with the usual permissions), its name in
/// created.
int createBeside(const std::string& path, std::string& created);

/// Opens an existing file that is no regular file (a device, a named pipe) for writing.
int openExisting(const std::string& path);

/// Whether such a file may be written.
bool writable(const std::string& path);

/// Writes the first bytes of count, at least one when it can, through interruptions:
/// how many were written, or -1.
std::ptrdiff_t writeSome(int descriptor, const char* bytes, std::size_t count);

/// Gives the new file the permissions of the one it replaces.
void keepMode(int descriptor, const Target& target);

/// Puts what was written on disk.
bool flushToDisk(int descriptor);

bool closeFile(int descriptor);

/// Puts the file from in the place of to, replacing what is there; false with the
/// system's own words for the cause in reason.
bool replace(const std::string& from, const std::string& to, std::string& reason);

/// Puts the folder holding path on disk, so that a name just given survives a crash
/// (POSIX: fsync of the folder; a file system that cannot sync folders counts as done).
bool syncFolder(const std::string& path);

void removeFile(const std::string& path);

} // namespace replacement
