// The browser keeps no settings file: every start takes the page's size and the
// defaults, in a window (a page may not take the whole screen unasked).
#include "app/Settings.h"

std::string settingsFolder() { return std::string(); }

void Settings::load(const std::function<std::optional<ScreenSize>()>& screenSize) {
    *this = Settings();
    const ScreenSize size = screenSize().value_or(ScreenSize{ScreenSize::noDisplayWidth, ScreenSize::noDisplayHeight});
    applyLines(defaultText(size));
    fullscreen = false;
}

void Settings::writeDefaults(ScreenSize) {}
