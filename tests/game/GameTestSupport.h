#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AdventureTestSupport.h"
#include "app/Application.h"
#include "app/FatalError.h"
#include "audio/AudioSingleton.h"
#include "game/EngineSteps.h"
#include "game/GameStates.h"
#include "game/TextAdventure.h"
#include "graphics/Drawer.h"

/// A Drawer that writes every call it gets as one line of text, so a test can
/// compare whole frames. Texture handles encode the picture's size (0 for no
/// pixels), so the expected handle of a built-in picture is known in advance.
class RecordingDrawer : public Drawer {
public:
    RecordingDrawer() : Drawer(1280, 720) {}

    static std::uint32_t handleFor(unsigned width, unsigned height, bool hasPixels) {
        return hasPixels ? width * 10000 + height : 0;
    }

    std::vector<std::string> calls;
    int texturesCreated = 0;
    int fontsLoaded = 0;
    /// Every createTexture and loadFont call of the drawer's life, in order.
    std::vector<std::string> creations;

    bool initialise(std::uint16_t, std::uint16_t, bool, int) override { return true; }
    void reinitialise(std::uint16_t, std::uint16_t) override {}
    std::uint32_t createTexture(unsigned char* pixels, unsigned width, unsigned height) override {
        ++texturesCreated;
        const std::uint32_t handle = handleFor(width, height, pixels != nullptr);
        delete[] pixels;
        log("createTexture", width, height, "->", handle);
        creations.push_back(calls.back());
        return handle;
    }
    void deleteTexture(std::uint32_t texture) override { log("deleteTexture", texture); }
    int createPolygon(const float*, int count) override {
        log("createPolygon", count);
        return 0;
    }
    int loadFont(const std::string& fileName, float pointSize) override {
        ++fontsLoaded;
        log("loadFont", fileName, pointSize);
        creations.push_back(calls.back());
        return 3;
    }
    void beginFrame() override { log("beginFrame"); }
    void endFrame() override { log("endFrame"); }
    unsigned char* grabFrame() override { return nullptr; }
    void setBlendMode(int mode) override { log("setBlendMode", mode); }
    void drawImage(std::uint32_t texture, float x, float y, float scaleX, float scaleY, float r, float g, float b,
                   float a) override {
        log("drawImage", texture, x, y, scaleX, scaleY, r, g, b, a);
    }
    void drawImageRotated(std::uint32_t texture, float, float, float, float, float, float, float, float, float,
                          float, float) override {
        log("drawImageRotated", texture);
    }
    void drawImagePart(std::uint32_t texture, float, float, float, float, float, float, float, float, float, float,
                       float, float) override {
        log("drawImagePart", texture);
    }
    void drawPolygon(int polygon, std::uint32_t, float, float, float, float, float, float, float, float) override {
        log("drawPolygon", polygon);
    }
    void drawText(const std::string& text, int font, float x, float y, float wrapWidth, float scale, float r,
                  float g, float b, float a) override {
        log("drawText", "[" + text + "]", font, x, y, wrapWidth, scale, r, g, b, a);
    }
    void drawBuiltinText(const std::string& text, float, float, float, float, float, float, float) override {
        log("drawBuiltinText", text);
    }
    void drawLine(float, float, float, float, float, float, float, float) override { log("drawLine"); }
    void drawRect(float x, float y, float width, float height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a) override {
        log("drawRect", x, y, width, height, +r, +g, +b, +a);
    }
    void drawGradientRect(float x, float y, float width, float height, std::uint8_t topR, std::uint8_t topG,
                          std::uint8_t topB, std::uint8_t topA, std::uint8_t bottomR, std::uint8_t bottomG,
                          std::uint8_t bottomB, std::uint8_t bottomA) override {
        log("drawGradientRect", x, y, width, height, +topR, +topG, +topB, +topA, +bottomR, +bottomG, +bottomB,
            +bottomA);
    }
    void translate(float dx, float dy) override { log("translate", dx, dy); }
    void setViewport(std::int16_t, std::int16_t, std::int16_t, std::int16_t) override { log("setViewport"); }
    void resetViewport() override { log("resetViewport"); }
    int viewportWidth() override { return 1280; }
    int viewportHeight() override { return 720; }
    int viewportX() override { return 0; }
    int viewportY() override { return 0; }
    void setBuiltinGlyph(int index, unsigned char* pixels, unsigned) override {
        delete[] pixels;
        log("setBuiltinGlyph", index);
    }

    /// The calls of one draw of state, creation calls included.
    std::vector<std::string> frame(GameState& state) {
        calls.clear();
        state.draw(*this);
        return calls;
    }

    /// The same calls without the one-off creation of textures and fonts.
    std::vector<std::string> frameWithoutCreation(GameState& state) {
        std::vector<std::string> drawn;
        for (const std::string& call : frame(state))
            if (call.rfind("createTexture", 0) != 0 && call.rfind("loadFont", 0) != 0)
                drawn.push_back(call);
        return drawn;
    }

private:
    template <typename... Values>
    void log(const char* what, const Values&... values) {
        std::ostringstream line;
        line << what;
        ((line << ' ' << values), ...);
        calls.push_back(line.str());
    }
};

/// The game's one drawer for the whole test process, as the real game has one per
/// run: the screens keep their textures across states.
inline RecordingDrawer& runDrawer() {
    static RecordingDrawer drawer;
    return drawer;
}

/// A real application in a small window without sound (the suite runs under Xvfb).
inline std::unique_ptr<Application> smallApplication() {
    try {
        return std::make_unique<Application>(std::vector<std::string>{"-win", "-w", "320", "-h", "240", "-ns"},
                                             gameStates());
    } catch (const FatalError& error) {
        throw std::runtime_error("the application did not start: " + error.message());
    }
}

inline KeyRecord keyRecord(int symbol) {
    KeyRecord key;
    std::memset(&key, 0, sizeof key);
    key.sym = static_cast<SDLKey>(symbol);
    return key;
}

inline void pressKey(Application& application, int symbol) { application.onKeyDown(keyRecord(symbol)); }

/// Types text key by key, as a player would (only typeable characters arrive).
inline void typeKeys(Application& application, const std::string& text) {
    for (const char c : text)
        pressKey(application, static_cast<unsigned char>(c));
}

inline TextAdventure* adventureOf(Application& application) {
    return dynamic_cast<TextAdventure*>(application.state());
}

/// Leaves whatever state is current for a fresh title screen, then starts an
/// adventure with a key, the way a player does.
inline TextAdventure& startAdventure(Application& application) {
    application.switchState("TitleScreen", "");
    pressKey(application, SDLK_RETURN);
    TextAdventure* adventure = adventureOf(application);
    if (!adventure)
        throw std::runtime_error("no adventure after a key on the title screen");
    return *adventure;
}

/// Engine tracks 0 to 3 as a table like AdventureWorld::itemRows.
inline std::array<std::array<int, 16>, 4> melodicSteps() { return melodicSteps(EngineSteps(AudioSingleton::instance())); }

inline bool stepTableEmpty() { return stepTableEmpty(EngineSteps(AudioSingleton::instance())); }
