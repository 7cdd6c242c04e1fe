#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/InputCode.h"
#include "audio/PortAudioCallback.h"
#include "audio/PortAudioDevice.h"
#include "graphics/Drawer.h"

/// The spine of the game: owns the audio device, the joysticks, the action table,
/// the drawer and the current game state; builds them in a fixed order, runs the
/// loop that pumps window events and draws frames, and tears down in a fixed order.
///
/// Construction (main thread): settings file, action table, SDL (timer, video,
/// joystick), caption "Tindlebay", start-up values from the flags or (with no
/// argument) the settings, the drawer and its window, the first state (a
/// TitleScreen, which builds the audio engine), joysticks, the audio device
/// (started unless sound is off), the mouse cursor hidden. Throws FatalError when
/// SDL cannot be initialised or after printing the help text.
///
/// processAudio runs on the audio device's thread; everything else on the main one.
class Application : public PortAudioCallback {
public:
    /// args: the command-line arguments without the program name.
    explicit Application(const std::vector<std::string>& args);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Main loop: loads the built-in glyphs, then events, pacing and a frame per
    /// pass until a quit is requested.
    void run();
    /// Ends run after the current batch of events.
    void quit() { quitRequested = true; }
    /// Replaces the current state by a new "TextAdventure" or "TitleScreen"
    /// (the old one is destroyed first); any other name changes nothing.
    void switchState(std::string name, std::string parameter);

    /// Clears frameCount stereo frames, then lets the audio engine add its mix.
    void processAudio(const float* input, float* output, unsigned long frameCount) override;

    /// Passes one SDL event to its handler (key, mouse, joystick, quit).
    void dispatchEvent(const SDL_Event& event);

    // Input handlers; each does nothing while there is no current state.
    void onKeyDown(const KeyRecord& key);
    void onKeyUp(const KeyRecord& key);
    void onMouseMotion(int x, int y);
    void onMouseButtonDown(int button, int x, int y);
    void onMouseButtonUp(int button, int x, int y);
    void onJoyAxisMotion(int joystick, int axis, float value);
    void onJoyButtonDown(int joystick, int button);
    void onJoyButtonUp(int joystick, int button);

    /// Milliseconds to sleep before drawing, given the previous and current tick
    /// readings: 15 - (now - last) when the unsigned difference is below 15, else 0.
    static std::uint32_t pacingDelay(std::uint32_t lastTicks, std::uint32_t nowTicks);

    /// Puts a state of the caller's making in place of the current one (tests and
    /// tools; the game itself switches only by name).
    void replaceState(std::unique_ptr<GameState> state) {
        currentState.reset();
        currentState = std::move(state);
    }

    GameState* state() const { return currentState.get(); }
    Drawer* getDrawer() const { return drawer.get(); }
    bool isQuitRequested() const { return quitRequested; }
    /// Frames presented by run so far.
    unsigned long frameCount() const { return framesPresented; }
    int getWindowWidth() const { return windowWidth; }
    int getWindowHeight() const { return windowHeight; }
    bool isNoSound() const { return noSound; }
    bool isNoMusic() const { return noMusic; }
    const PortAudioDevice& device() const { return audioDevice; }
    /// The action name of an input code, or the empty string.
    const std::string& actionName(InputCode code) const;

private:
    void loadBuiltinGlyphs();

    PortAudioDevice audioDevice;
    bool quitRequested = false;
    std::uint32_t lastFrameTicks = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    bool noSound = false;
    // Kept for the settings and flags that set it; nothing reads it yet.
    bool noMusic = false;
    std::map<InputCode, std::string> actionNames;
    std::vector<SDL_Joystick*> joysticks;
    std::unique_ptr<Drawer> drawer;
    std::unique_ptr<GameState> currentState;
    // Measuring runs (TINDLEBAY_QUIT_AFTER_FRAMES=N) quit after N presented frames; 0 = never.
    unsigned long quitAfterFrames = 0;
    unsigned long framesPresented = 0;
};
