// The platform layer's side in a browser page; the POSIX calls it shares with Linux
// are in PlatformPosix.cpp. The page is no desktop: it has no executable file, no
// user folders, no system fonts and no choice of video driver.
#include "util/Platform.h"

namespace platform {

// Empty, so the executable's folder is too, and a name joined to it is found at the
// root of the page's file system, where the game's data is preloaded.
std::string executablePath() { return std::string(); }

// The page keeps no settings file.
std::optional<std::string> applicationDataFolder() { return std::nullopt; }

// Only the game's own fonts/, preloaded with its data.
std::vector<std::string> systemFontDirectories() { return {}; }

// emscripten's SDL draws into the page's canvas, its only driver.
std::string videoDriver() { return std::string(); }

// The page's console shows what is written as it is.
void keepLineEndsAsWritten() {}

} // namespace platform
