// The platform layer's desktop side on Linux (and other POSIX systems); the calls it
// shares with the browser are in PlatformPosix.cpp.
#include "util/Platform.h"

#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string joined(const std::string& folder, const std::string& name) { return folder + "/" + name; }

} // namespace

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

std::string videoDriver() { return "x11"; }

void keepLineEndsAsWritten() {}

} // namespace platform
