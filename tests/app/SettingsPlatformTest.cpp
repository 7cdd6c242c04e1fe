// The settings file on real desktops: a first start without a display, and a
// settings path that is a folder.
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>

#include "ScopedVariable.h"

namespace {

namespace fs = std::filesystem;

std::optional<ScreenSize> noDisplay() { return std::nullopt; }

// Every field of the record, in declaration order.
auto fields(const Settings& s) {
    return std::tuple(s.width, s.height, s.antialiasing, s.fullscreen, s.noSound, s.noMusic, s.audioApi);
}

// A private XDG_CONFIG_HOME for one test.
class SettingsWithoutDesktop : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tindlebay-platform-XXXXXX";
        root = mkdtemp(pattern);
        config.emplace("XDG_CONFIG_HOME", root);
    }
    void TearDown() override {
        config.reset();
        fs::remove_all(root);
    }
    std::string folder() const { return root + "/Vantlow"; }
    std::string file() const { return folder() + "/Vantlow.conf"; }
    Settings load(const std::function<std::optional<ScreenSize>()>& screenSize) {
        Settings settings;
        testing::internal::CaptureStdout();
        settings.load(screenSize);
        printed = testing::internal::GetCapturedStdout();
        return settings;
    }
    std::string fileText() const {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;
    std::optional<ScopedVariable> config;
    std::string printed;
};

TEST_F(SettingsWithoutDesktop, NoDisplayWritesNoFileAndTheNextStartWithOneDoes) {
    // Over ssh, or any start without X: this run uses 1280 x 720, nothing is kept.
    const Settings first = load(noDisplay);
    EXPECT_EQ(printed, "Created " + folder() + " path.\n"
                       "No display found: using 1280 x 720 for this run, settings file not written.\n");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(fields(first), std::tuple(1280, 720, 0, true, false, false, std::string("DirectSound")));

    // The next start from the desktop writes the real size.
    const Settings second = load([] { return ScreenSize{2560, 1440}; });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(fileText(), "w 2560\r\nh 1440\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n");
    EXPECT_EQ(second.width, 2560);
    EXPECT_EQ(second.height, 1440);

    // Later starts without a display read the file as it is and never ask for the screen.
    bool asked = false;
    const Settings third = load([&] {
        asked = true;
        return noDisplay();
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(third.width, 2560);
    EXPECT_EQ(fileText(), "w 2560\r\nh 1440\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n");
}

TEST_F(SettingsWithoutDesktop, SettingsPathThatIsAFolderIsReportedAndLeftAlone) {
    fs::create_directories(file() + "/inside");
    bool asked = false;
    const Settings s = load([&] {
        asked = true;
        return ScreenSize{1600, 900};
    });
    EXPECT_EQ(printed, "Could not read " + file() + "\n");
    EXPECT_FALSE(asked);
    EXPECT_EQ(fields(s), fields(Settings()));
    EXPECT_TRUE(fs::is_directory(file() + "/inside"));
}

} // namespace
