// The command-line passes: an argument vector (arguments separated by NUL bytes, as
// they would be in memory) read by StartupValues::readArguments, checked against the
// flag table: the values each pass must find, and no output but the documented lines.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"

namespace {

const ScreenSize screen{1366, 768};

bool isFlag(const std::string& argument, const char* longForm, const char* shortForm) {
    return argument == longForm || argument == shortForm;
}

/// The value arguments one value pass takes, in order: each flag takes the argument
/// after it, which this pass then skips; a flag that is last ends the pass.
std::vector<std::string> passValues(const std::vector<std::string>& args, const char* longForm,
                                    const char* shortForm) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (isFlag(args[i], longForm, shortForm) && i + 1 < args.size())
            values.push_back(args[++i]);
    return values;
}

bool anyFlag(const std::vector<std::string>& args, const char* longForm, const char* shortForm) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& argument) { return isFlag(argument, longForm, shortForm); });
}

/// The last readable number among the values; earlier unreadable ones change nothing.
int lastNumber(const std::vector<std::string>& values, int start) {
    for (const std::string& value : values)
        decimalIntPrefix(value, start);
    return start;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = splitAt(std::string(reinterpret_cast<const char*>(data), size), '\0');
    StartupValues values;
    std::string out;
    const bool carryOn = values.readArguments(args, screen, out);

    const bool help = std::find(args.begin(), args.end(), "--help") != args.end();
    FUZZ_CHECK(carryOn == !help, "help stops exactly when --help is an argument");
    StartupValues expected;
    if (help) {
        FUZZ_CHECK(out == StartupValues::helpText(), "only the help text is printed");
        FUZZ_CHECK(values.width == 0 && values.height == 0 && values.fullscreen && values.antialiasing == 0 &&
                       !values.noSound && !values.noMusic && values.audioApi.empty(),
                   "help sets nothing");
        return 0;
    }

    std::string lines;
    expected.width = lastNumber(passValues(args, "--width", "-w"), 0);
    if (expected.width == 0) {
        expected.width = screen.width;
        lines += "Using default width = " + std::to_string(screen.width) + "\n";
    }
    expected.height = lastNumber(passValues(args, "--height", "-h"), 0);
    if (expected.height == 0) {
        expected.height = screen.height;
        lines += "Using default height = " + std::to_string(screen.height) + "\n";
    }
    expected.fullscreen = !anyFlag(args, "--windowed", "-win");
    expected.noSound = anyFlag(args, "--nosound", "-ns");
    expected.noMusic = anyFlag(args, "--nomusic", "-nm");
    const std::vector<std::string> apis = passValues(args, "--audio-api", "-aa");
    expected.audioApi = apis.empty() ? std::string() : apis.back();
    const bool antialias = anyFlag(args, "--antialias", "-a");
    expected.antialiasing = lastNumber(passValues(args, "--antialias", "-a"), 0);
    if (antialias && expected.antialiasing < 2) {
        expected.antialiasing = 2;
        lines += "Using 2x antialiasing.\n";
    }

    FUZZ_CHECK(antialias ? values.antialiasing >= 2 : values.antialiasing == 0,
               "antialiasing is at least 2 with the flag, 0 without");
    FUZZ_CHECK(out == lines, "only the documented messages, in pass order");
    FUZZ_CHECK(values.width == expected.width && values.height == expected.height, "window size");
    FUZZ_CHECK(values.fullscreen == expected.fullscreen && values.noSound == expected.noSound &&
                   values.noMusic == expected.noMusic,
               "switches");
    FUZZ_CHECK(values.audioApi == expected.audioApi, "audio API name");
    FUZZ_CHECK(values.antialiasing == expected.antialiasing, "antialiasing count");
    return 0;
}
