// The browser's settings side (app/SettingsWeb.cpp), which needs nothing of the browser:
// the page's size and the defaults, in a window, and no file anywhere.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>

#include "app/Settings.h"
#include "tests/TemporaryFolder.h"

using SettingsWeb = TemporaryFolder;

TEST_F(SettingsWeb, ThePagesSizeAndTheDefaultsInAWindowWithNothingWritten) {
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const struct {
        std::optional<ScreenSize> page;
        int width;
        int height;
    } cases[] = {
        {ScreenSize{1366, 641}, 1366, 641},
        {std::nullopt, ScreenSize::noDisplayWidth, ScreenSize::noDisplayHeight},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.width = 1;
        settings.fullscreen = true;
        settings.noSound = true;
        settings.load([&] { return c.page; });
        EXPECT_EQ(settings.width, c.width);
        EXPECT_EQ(settings.height, c.height);
        EXPECT_FALSE(settings.fullscreen);
        EXPECT_EQ(settings.antialiasing, 0);
        EXPECT_FALSE(settings.noSound);
        EXPECT_FALSE(settings.noMusic);
        EXPECT_EQ(settings.audioApi, "DirectSound");
        settings.writeDefaults(ScreenSize{800, 600});
    }
    EXPECT_EQ(settingsFolder(), "");
    EXPECT_TRUE(namesIn(folder).empty());
}
