// The platform layer on Linux (and other POSIX systems).
#include "util/Platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::string joined(const std::string& folder, const std::string& name) { return folder + "/" + name; }

} // namespace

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

std::string executablePath() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    return std::string(buffer, static_cast<size_t>(length));
}

std::optional<std::string> applicationDataFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (configHome && *configHome)
        base = configHome;
    else if (home && *home)
        base = joined(home, ".config");
    else
        return std::nullopt;
    // A fresh account may have no config folder yet; the settings folder needs it.
    if (!pathStatus(base).found())
        createDirectory(base);
    return base;
}

std::vector<std::string> systemFontDirectories() {
    std::vector<std::string> folders;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        folders.push_back(joined(dataHome, "fonts"));
    else if (home && *home)
        folders.push_back(joined(joined(joined(home, ".local"), "share"), "fonts"));
    if (home && *home)
        folders.push_back(joined(home, ".fonts"));
    folders.push_back("/usr/local/share/fonts");
    folders.push_back("/usr/share/fonts/truetype");
    return folders;
}

std::FILE* openForReading(const std::string& path) { return std::fopen(path.c_str(), "rb"); }

std::FILE* createNewFile(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

bool localTime(std::time_t moment, std::tm& local) { return localtime_r(&moment, &local) != nullptr; }

void setEnvironment(const char* name, const char* value, bool overwrite) { setenv(name, value, overwrite ? 1 : 0); }

std::string videoDriver() { return "x11"; }

void keepLineEndsAsWritten() {}

} // namespace platform
