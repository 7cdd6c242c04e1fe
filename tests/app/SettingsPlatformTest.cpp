// The settings file on real desktops: a first start without a display, and a
// settings path that is a folder.
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::optional<ScreenSize> noDisplay() { return std::nullopt; }

// A private XDG_CONFIG_HOME for one test.
class SettingsWithoutDesktop : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tindlebay-platform-XXXXXX";
        root = mkdtemp(pattern);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    }
    void TearDown() override {
        if (oldConfig)
            setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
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
    std::optional<std::string> oldConfig;
    std::string printed;
};

TEST_F(SettingsWithoutDesktop, NoDisplayWritesNoFileAndTheNextStartWithOneDoes) {
    // Over ssh, or any start without X: this run uses 1280 x 720, nothing is kept.
    const Settings first = load(noDisplay);
    EXPECT_EQ(printed, "Created " + folder() + " path.\n"
                       "No display found: using 1280 x 720 for this run, settings file not written.\n");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(first.width, 1280);
    EXPECT_EQ(first.height, 720);
    EXPECT_EQ(first.antialiasing, 0);
    EXPECT_TRUE(first.fullscreen);
    EXPECT_FALSE(first.noSound);
    EXPECT_FALSE(first.noMusic);
    EXPECT_EQ(first.audioApi, "DirectSound");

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
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.antialiasing, 6);
    EXPECT_EQ(s.audioApi, "DirectSound");
    EXPECT_TRUE(fs::is_directory(file() + "/inside"));
}

} // namespace
