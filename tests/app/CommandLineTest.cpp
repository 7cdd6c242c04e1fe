/*
 * Checks how StartupValues is filled, either from command-line arguments or from a Settings
 * object. Each row of the argument table is read into a fresh StartupValues, then all its fields
 * and the collected messages are compared. Help has its own test because it makes readArguments
 * return false, and the settings route has one because it treats antialiasing differently.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// A fixed size stands in for the real screen, so the expected defaults are the same on every
// machine.
const ScreenSize screen{1920, 1080};

struct ArgumentCase {
    std::vector<std::string> args;
    int width;
    int height;
    bool fullscreen;
    int antialiasing;
    bool noSound;
    bool noMusic;
    std::string audioApi;
    // The complete text expected, so an extra or missing message fails the row too.
    std::string messages;
};

// Messages come in the order width, height, antialiasing, whatever the order of the arguments.
const std::string defaultWidth = "Using default width = 1920\n";
const std::string defaultHeight = "Using default height = 1080\n";
const std::string twoTimes = "Using 2x antialiasing.\n";

// Numbers are read from the front of the text: "800x600" gives 800 and " 42" gives 42. A result of
// 0, unreadable text or a number too large for int falls back to the screen size, while -5 is
// kept. A repeated flag takes its last value, but a final -aa with nothing after it leaves the
// earlier ALSA in place. Antialiasing of 1 or without a value becomes 2 with a message; 3 and 8
// pass through silently.
const ArgumentCase argumentCases[] = {
    {{"-w", "800"}, 800, 1080, true, 0, false, false, "", defaultHeight},
    {{"--width", "800", "--height", "600"}, 800, 600, true, 0, false, false, "", ""},
    {{"-x"}, 1920, 1080, true, 0, false, false, "", defaultWidth + defaultHeight},
    {{"-a"}, 1920, 1080, true, 2, false, false, "", defaultWidth + defaultHeight + twoTimes},
    {{"-a", "1"}, 1920, 1080, true, 2, false, false, "", defaultWidth + defaultHeight + twoTimes},
    {{"-a", "8"}, 1920, 1080, true, 8, false, false, "", defaultWidth + defaultHeight},
    {{"--antialias", "3"}, 1920, 1080, true, 3, false, false, "", defaultWidth + defaultHeight},
    {{"-w", "1024", "-w", "640"}, 640, 1080, true, 0, false, false, "", defaultHeight},
    {{"-w", "wide", "-h", "600"}, 1920, 600, true, 0, false, false, "", defaultWidth},
    {{"-w", "0", "-h", "600"}, 1920, 600, true, 0, false, false, "", defaultWidth},
    {{"-w", "800x600", "-h", " 42"}, 800, 42, true, 0, false, false, "", ""},
    {{"-w", "-5", "-h", "+7"}, -5, 7, true, 0, false, false, "", ""},
    {{"-w", "99999999999", "-h", "5"}, 1920, 5, true, 0, false, false, "", defaultWidth},
    {{"-w"}, 1920, 1080, true, 0, false, false, "", defaultWidth + defaultHeight},
    // A value is never read as a flag in its own pass, but is examined by the others.
    {{"-w", "-h", "600"}, 1920, 600, true, 0, false, false, "", defaultWidth},
    {{"-aa", "-win", "-w", "1", "-h", "1"}, 1, 1, false, 0, false, false, "-win", ""},
    {{"--audio-api", "ALSA", "-aa"}, 1920, 1080, true, 0, false, false, "ALSA", defaultWidth + defaultHeight},
    {{"-win", "-ns", "-nm", "-w", "1", "-h", "1"}, 1, 1, false, 0, true, true, "", ""},
    {{"--windowed", "--nosound", "--nomusic", "-w", "1", "-h", "1"}, 1, 1, false, 0, true, true, "", ""},
    // Whole, case-sensitive matches only.
    {{"-W", "800", "-w=800", "-win800", "--Windowed", "-NS"}, 1920, 1080, true, 0, false, false, "",
     defaultWidth + defaultHeight},
    // The antialias pass takes the next argument whatever it is.
    {{"-a", "-w", "640"}, 640, 1080, true, 2, false, false, "", defaultHeight + twoTimes},
};

} // namespace

TEST(CommandLine, ArgumentTable) {
    for (const ArgumentCase& c : argumentCases) {
        std::string line;
        for (const std::string& a : c.args)
            line += "[" + a + "]";
        // Names the failing row by its arguments, in brackets so that spaces inside an argument
        // show.
        SCOPED_TRACE(line);
        StartupValues values;
        std::string out;
        ASSERT_TRUE(values.readArguments(c.args, screen, out));
        EXPECT_EQ(values.width, c.width);
        EXPECT_EQ(values.height, c.height);
        EXPECT_EQ(values.fullscreen, c.fullscreen);
        EXPECT_EQ(values.antialiasing, c.antialiasing);
        EXPECT_EQ(values.noSound, c.noSound);
        EXPECT_EQ(values.noMusic, c.noMusic);
        EXPECT_EQ(values.audioApi, c.audioApi);
        EXPECT_EQ(out, c.messages);
    }
}

TEST(CommandLine, HelpWinsOverEverythingAndSetsNothing) {
    StartupValues values;
    std::string out;
    // The width stands before --help and must still not be stored, so both checked values keep
    // their initial 0.
    EXPECT_FALSE(values.readArguments({"-w", "800", "--help", "-a"}, screen, out));
    EXPECT_EQ(out, StartupValues::helpText());
    EXPECT_EQ(values.width, 0);
    EXPECT_EQ(values.antialiasing, 0);
    // The text ends with its last line; main prints the two empty lines after it.
    EXPECT_EQ(out.substr(out.size() - 19), "Display this help.\n");
}

TEST(CommandLine, SettingsWay) {
    Settings settings;
    settings.width = 800;
    settings.height = 600;
    // Here 1 is a plain value to carry over; the same number given with -a would come out as 2.
    settings.antialiasing = 1;
    settings.fullscreen = false;
    settings.noSound = true;
    settings.noMusic = true;
    settings.audioApi = "JACK";
    StartupValues values;
    values.readSettings(settings);
    EXPECT_EQ(values.width, 800);
    EXPECT_EQ(values.height, 600);
    EXPECT_EQ(values.antialiasing, 1); // no raise to 2 on this way
    EXPECT_FALSE(values.fullscreen);
    EXPECT_TRUE(values.noSound);
    EXPECT_TRUE(values.noMusic);
    EXPECT_EQ(values.audioApi, "JACK");

    settings.antialiasing = -3;
    // A fresh object, so the 0 cannot be confused with anything left from the first reading.
    // Negative antialiasing is raised to 0.
    StartupValues fromNegative;
    fromNegative.readSettings(settings);
    EXPECT_EQ(fromNegative.antialiasing, 0);
}
