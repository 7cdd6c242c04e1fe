#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

/// The file-system calls of FileReplacement played on files in memory, linked instead
/// of the system's: each failure a disk or a system can give is a switch, so every
/// failure path runs without root, a small disk or a broken one.
struct FakeFileSystem {
    struct File {
        std::string bytes;
        unsigned mode = 0644;
    };
    /// By path; a new file is named "<folder>/.<name>.part-N" as the real ones are.
    std::map<std::string, File> files;
    /// Every call that touches a file, in order: "create", "write", "flush", "close",
    /// "replace", "syncFolder", "remove".
    std::vector<std::string> calls;

    /// Bytes the disk still takes; a write beyond fails with ENOSPC.
    std::size_t spaceLeft = static_cast<std::size_t>(-1);
    int createError = 0; ///< errno of a failing create, 0 for none
    int flushError = 0;  ///< of a failing flush to disk
    int closeError = 0;  ///< of a failing close (the last write of a network file system)
    /// The system's text for a failing rename, empty for none.
    std::string replaceFailure;
    int syncFolderError = 0;
};

/// The one fake, emptied.
FakeFileSystem& fakeFileSystem();
void resetFakeFileSystem();
