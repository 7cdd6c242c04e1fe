// The settings file of the desktop programs (the browser has none: SettingsWeb.cpp).
#include "app/Settings.h"

#include <cstdio>

#include "util/FilePath.h"
#include "util/Platform.h"
#include "util/TextIO.h"

namespace {

using textio::printLine;

std::string settingsFile() { return settingsFolder() + "/Vantlow.conf"; }

} // namespace

std::string settingsFolder() {
    const std::optional<std::string> base = platform::applicationDataFolder();
    if (!base) {
        printLine("Error: Could not find Application Data directory.");
        return ".Vantlow";
    }
    const std::string path = FilePath::join(*base, "Vantlow");
    const platform::PathStatus status = platform::pathStatus(path);
    if (status.found())
        return path;
    if (status.kind == platform::PathStatus::Kind::Missing) {
        if (platform::createDirectory(path))
            printLine("Created " + path + " path.");
    } else {
        printLine("Could not create " + path + " path.");
    }
    return path;
}

void Settings::load(const std::function<std::optional<ScreenSize>()>& screenSize) {
    *this = Settings();
    const std::string file = settingsFile();
    // Defaults are written only when there is no file at all: a file that exists
    // but cannot be read is the player's and must not be replaced.
    if (!FilePath::exists(file)) {
        const std::optional<ScreenSize> size = screenSize();
        if (!size) {
            // A file written now would keep a made-up size for good; the next start
            // with a display writes it with the real one.
            printLine("No display found: using " + std::to_string(ScreenSize::noDisplayWidth) + " x " +
                      std::to_string(ScreenSize::noDisplayHeight) + " for this run, settings file not written.");
            applyLines(defaultText({ScreenSize::noDisplayWidth, ScreenSize::noDisplayHeight}));
            return;
        }
        writeDefaults(*size);
    }

    std::FILE* in = platform::openForReading(file);
    // A folder opens like a file on Linux and then reads as nothing at all.
    if (!in || FilePath::isDirectory(file)) {
        if (in)
            std::fclose(in);
        if (FilePath::exists(file))
            printLine("Could not read " + file);
        return;
    }
    std::string text;
    char chunk[4096];
    while (const size_t got = std::fread(chunk, 1, sizeof chunk, in))
        text.append(chunk, got);
    std::fclose(in);
    applyLines(text);
}

void Settings::writeDefaults(ScreenSize size) {
    const std::string file = settingsFile();
    // Never truncate a file that appeared meanwhile.
    std::FILE* out = platform::createNewFile(file);
    if (!out) {
        printLine("Could not create " + file);
        return;
    }
    const std::string text = defaultText(size);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}
