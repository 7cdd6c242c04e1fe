// The settings file: every line on its own through Settings::applyLine, then the same
// bytes as a whole file through Settings::load, which must read them, never ask for
// the screen size and never rewrite the file.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "app/Settings.h"

namespace {

bool sameRecord(const Settings& a, const Settings& b) {
    return a.width == b.width && a.height == b.height && a.antialiasing == b.antialiasing &&
           a.fullscreen == b.fullscreen && a.noSound == b.noSound && a.noMusic == b.noMusic &&
           a.audioApi == b.audioApi;
}

std::string textFrom(const std::string& line, std::size_t position) {
    return position < line.size() ? line.substr(position) : std::string();
}

void readFlagExpected(const std::string& text, bool& flag) {
    int value = 0;
    if (decimalIntPrefix(text, value) && (value == 0 || value == 1))
        flag = value == 1;
}

/// What one line should do, from the key table: the first two characters pick the
/// field, the character after the key is skipped whatever it is.
Settings expectedAfter(Settings settings, const std::string& line) {
    if (line.empty())
        return settings;
    const char second = line.size() > 1 ? line[1] : '\0';
    switch (line[0]) {
    case 'w': decimalIntPrefix(textFrom(line, 2), settings.width); break;
    case 'h': decimalIntPrefix(textFrom(line, 2), settings.height); break;
    case 'a':
        if (second == 'a')
            settings.audioApi = textFrom(line, 3);
        else
            decimalIntPrefix(textFrom(line, 2), settings.antialiasing);
        break;
    case 'f': readFlagExpected(textFrom(line, 2), settings.fullscreen); break;
    case 'n':
        if (second == 's')
            readFlagExpected(textFrom(line, 3), settings.noSound);
        else if (second == 'm')
            readFlagExpected(textFrom(line, 3), settings.noMusic);
        break;
    default: break;
    }
    return settings;
}

std::string settingsFile() { return scratchFolder() + "/config/Vantlow/Vantlow.conf"; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string config = scratchFolder() + "/config";
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // The one path that writes: no file yet, so the defaults with the screen size.
    Settings first;
    first.load([] { return ScreenSize{1234, 567}; });
    FUZZ_CHECK(readWholeFile(settingsFile()) ==
                   "w 1234\r\nh 567\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n",
               "default file");
    Settings expected;
    expected.width = 1234;
    expected.height = 567;
    expected.antialiasing = 0;
    FUZZ_CHECK(sameRecord(first, expected), "record read back from the default file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Settings perLine;
    for (std::string line : splitAt(bytes, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const Settings expected = expectedAfter(perLine, line);
        perLine.applyLine(line);
        FUZZ_CHECK(sameRecord(perLine, expected), "one line changes only its own field, as the key table says");
    }

    const std::string file = settingsFile();
    writeWholeFile(file, data, size);
    struct stat written {};
    FUZZ_CHECK(stat(file.c_str(), &written) == 0, "scratch settings file");
    Settings loaded;
    loaded.width = -5;
    loaded.audioApi = "left over";
    bool screenAsked = false;
    loaded.load([&] {
        screenAsked = true;
        return ScreenSize{1, 1};
    });
    FUZZ_CHECK(!screenAsked, "an existing file is read, not replaced by defaults");
    struct stat after {};
    FUZZ_CHECK(stat(file.c_str(), &after) == 0 && after.st_mtim.tv_sec == written.st_mtim.tv_sec &&
                   after.st_mtim.tv_nsec == written.st_mtim.tv_nsec && readWholeFile(file) == bytes,
               "an existing file is never rewritten");
    FUZZ_CHECK(sameRecord(loaded, perLine), "the whole file reads as its lines applied in order");
    return 0;
}
