#include "util/FilePath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Calls fn(name) for every entry but "." and ".."; fn returns false to stop early.
template <typename Fn>
bool forEachEntry(const std::string& folder, Fn fn) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!fn(entry->d_name))
            break;
    }
    closedir(dir);
    return true;
}

} // namespace

bool FilePath::exists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool FilePath::isFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FilePath::isDirectory(const std::string& path) {
    if (path.empty())
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        std::printf("FilePath::isDirectory() error: %s\n", std::strerror(errno));
        std::fflush(stdout);
        return false;
    }
    return S_ISDIR(info.st_mode);
}

std::string FilePath::executableDirectory() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    const std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string FilePath::join(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

std::string FilePath::extension(const std::string& path) {
    if (path.empty() || isDirectory(path))
        return std::string();
    const size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

int FilePath::countEntries(const std::string& folder) {
    if (folder.empty() || !isDirectory(folder))
        return 0;
    int count = 0;
    forEachEntry(folder, [&](const char*) {
        ++count;
        return true;
    });
    return count;
}

std::string FilePath::entryAt(const std::string& folder, int index) {
    std::string result;
    int number = 0;
    forEachEntry(folder, [&](const char* name) {
        if (number++ == index) {
            result = join(folder, name);
            return false;
        }
        return true;
    });
    return result;
}

std::vector<std::string> FilePath::systemFontDirectories() {
    std::vector<std::string> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        folders.push_back(join(dataHome, "fonts"));
    else if (home && *home)
        folders.push_back(join(join(join(home, ".local"), "share"), "fonts"));
    if (home && *home)
        folders.push_back(join(home, ".fonts"));
    folders.push_back("/usr/local/share/fonts");
    folders.push_back("/usr/share/fonts/truetype");
    return folders;
}
