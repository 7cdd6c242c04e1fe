#include "app/Settings.h"

#include <cstdio>
#include <sstream>

#include "util/FilePath.h"
#include "util/Platform.h"

namespace {

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string settingsFile() { return settingsFolder() + "/Vantlow.conf"; }

std::string textFrom(const std::string& line, size_t position) {
    return position < line.size() ? line.substr(position) : std::string();
}

void readFlag(const std::string& text, bool& flag) {
    int value = 0;
    if (readInt(text, value) && (value == 0 || value == 1))
        flag = value == 1;
}

// Applies every line in order; a CR before the LF is not part of the line.
void applyLines(Settings& settings, std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        settings.applyLine(line);
    }
}

} // namespace

bool readInt(const std::string& text, int& value) {
    std::istringstream stream(text);
    int read = 0;
    if (!(stream >> read))
        return false;
    value = read;
    return true;
}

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

void Settings::applyLine(const std::string& line) {
    if (line.empty())
        return;
    const char second = line.size() > 1 ? line[1] : '\0';
    switch (line[0]) {
    case 'w': readInt(textFrom(line, 2), width); break;
    case 'h': readInt(textFrom(line, 2), height); break;
    case 'a':
        if (second == 'a')
            audioApi = textFrom(line, 3);
        else
            readInt(textFrom(line, 2), antialiasing);
        break;
    case 'f': readFlag(textFrom(line, 2), fullscreen); break;
    case 'n':
        if (second == 's')
            readFlag(textFrom(line, 3), noSound);
        else if (second == 'm')
            readFlag(textFrom(line, 3), noMusic);
        break;
    default: break;
    }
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
            std::istringstream defaults(defaultText({ScreenSize::noDisplayWidth, ScreenSize::noDisplayHeight}));
            applyLines(*this, defaults);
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
    std::istringstream lines(text);
    applyLines(*this, lines);
}

std::string Settings::defaultText(ScreenSize size) {
    return "w " + std::to_string(size.width) + "\r\nh " + std::to_string(size.height) +
           "\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n";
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
