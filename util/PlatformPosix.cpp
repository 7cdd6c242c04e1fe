// The platform layer's POSIX calls: what Linux and the browser share (emscripten's C
// library is a POSIX one over the page's in-memory file system). The rest is in
// PlatformLinux.cpp or PlatformWeb.cpp.
#include "util/Platform.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

char pathSeparator() { return '/'; }

PathStatus pathStatus(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return {S_ISDIR(info.st_mode) ? PathStatus::Kind::Directory : PathStatus::Kind::File, std::string()};
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR;
    return {missing ? PathStatus::Kind::Missing : PathStatus::Kind::Unreadable, std::strerror(error)};
}

bool createDirectory(const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }

bool forEachEntry(const std::string& folder, const std::function<bool(const std::string& name)>& visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!visit(entry->d_name))
            break;
    }
    closedir(dir);
    return true;
}

std::FILE* openForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::FILE* createNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

bool localTime(std::time_t moment, std::tm& local) { return localtime_r(&moment, &local) != nullptr; }

void setEnvironment(const char* name, const char* value, bool overwrite) { setenv(name, value, overwrite ? 1 : 0); }

} // namespace platform
