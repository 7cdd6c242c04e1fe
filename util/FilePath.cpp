/*
 * Answers questions about paths by asking the platform layer afresh on each call, so nothing is
 * cached and an answer holds only until the disk changes. The path-building functions work on the
 * text alone, while the listing ones go through forEachEntry, whose callback returns true to go on
 * and false to stop.
 */
#include "util/FilePath.h"

#include <cstdio>

#include "util/Platform.h"

bool FilePath::exists(const std::string& path) { return !path.empty() && platform::pathStatus(path).found(); }

bool FilePath::isFile(const std::string& path) {
    return !path.empty() && platform::pathStatus(path).kind == platform::PathStatus::Kind::File;
}

bool FilePath::isDirectory(const std::string& path) {
    if (path.empty())
        return false;
    const platform::PathStatus status = platform::pathStatus(path);
    // Missing and unreadable paths both end here; a plain file goes on and gives false without a
    // message.
    if (!status.found()) {
        std::printf("FilePath::isDirectory() error: %s\n", status.error.c_str());
        std::fflush(stdout);
        return false;
    }
    return status.kind == platform::PathStatus::Kind::Directory;
}

std::string FilePath::executableDirectory() {
    const std::string path = platform::executablePath();
    const size_t separator = path.find_last_of(platform::pathSeparator());
    // "/opt/game/render" gives "/opt/game"; an empty path has no separator and comes back empty.
    return separator == std::string::npos ? path : path.substr(0, separator);
}

std::string FilePath::join(const std::string& folder, const std::string& name) {
    return folder + platform::pathSeparator() + name;
}

std::string FilePath::extension(const std::string& path) {
    if (path.empty() || isDirectory(path))
        return std::string();
    const size_t dot = path.find_last_of('.');
    // "song.tar.gz" gives "gz".
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

int FilePath::countEntries(const std::string& folder) {
    if (folder.empty() || !isDirectory(folder))
        return 0;
    int count = 0;
    platform::forEachEntry(folder, [&](const std::string&) {
        ++count;
        return true;
    });
    return count;
}

std::string FilePath::entryAt(const std::string& folder, int index) {
    std::string result;
    int number = 0;
    platform::forEachEntry(folder, [&](const std::string& name) {
        // Compared before the increment, so index 0 takes the first entry; a negative index or one
        // past the end matches nothing and result stays empty.
        if (number++ == index) {
            result = join(folder, name);
            return false;
        }
        return true;
    });
    return result;
}

std::vector<std::string> FilePath::systemFontDirectories() { return platform::systemFontDirectories(); }
