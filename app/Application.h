#pragma once

#include <SDL/SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameState.h"
#include "app/InputCode.h"
#include "app/StateFactory.h"
#include "GameAudioDevice.h"
#include "audio/PortAudioCallback.h"
#include "graphics/Drawer.h"

/// The spine of the game: owns the audio device, the joysticks, the action table,
/// the drawer and the current game state; builds them in a fixed order, runs the
/// loop that pumps window events and draws frames, and tears down in a fixed order.
/// The audio device is the system's GameAudioDevice (GameAudioDevice.h, chosen by the
/// build: PortAudio on the desktop, the page's music in the browser).
///
/// Construction (main thread): the first frame's pictures start decoding beside the
/// rest (PreparedPictures), and the synths' wavetables building (prepareGameAudio), settings file, action table, SDL (timer, video,
/// joystick), caption "Tindlebay", start-up values from the flags or (with no
/// argument) the settings, the drawer and its window, the first state (the game's
/// TitleScreen, which builds the audio engine), joysticks, the audio device
/// (started unless sound is off), the mouse cursor hidden. Throws FatalError when
/// SDL cannot be initialised or after printing the help text.
///
/// processAudio runs on the audio device's thread; everything else on the main one.
///
/// Measuring runs: when the environment variable TINDLEBAY_STATS names a file, the
/// game appends to it a header line starting with "#", then once a second (main
/// thread, after a presented frame) and once more when the loop ends, one line of
/// nine space-separated fields:
///   seconds      seconds since SDL started, three decimals
///   frames       frames presented so far
///   callbacks    audio callbacks so far
///   audioFrames  stereo frames rendered so far
///   maxEngineUs  longest engine call of a callback since the previous line, in us
///   maxLoad      largest engine time / buffer duration since the previous line
///   overruns     callbacks so far whose engine call outlasted their buffer
///   maxCpuLoad   largest engine CPU time / buffer duration since the previous line
///   cpuOverruns  callbacks so far whose engine call used more CPU time than their
///                buffer lasts: the engine's own dropouts. overruns also counts calls
///                that were merely preempted, as a thread without real-time priority is.
/// The buffer duration is frames / the device's sample rate. processAudio times only
/// its engine call (CLOCK_MONOTONIC, and the thread's CPU clock) into relaxed atomics:
/// no allocation, lock or I/O on the audio thread. Without the variable it checks one
/// flag and measures nothing.
/// A file that cannot be opened gives one line on standard output and no statistics.
class Application : public PortAudioCallback {
public:
    /// args: the command-line arguments without the program name; states: the game's
    /// states, of which states.first becomes the first current state.
    Application(const std::vector<std::string>& args, StateFactory states);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Main loop: begin, then frame(true) until it returns false.
    void run();
    /// Loads the built-in glyphs; once, before the first frame that may show them (the
    /// browser calls it once their pack has arrived, after the title is drawn).
    void begin();
    /// One pass of the loop: events, the audio device's update (unless sound is off),
    /// pacing when pace is set (a browser paces its frames itself) and a frame. False,
    /// with nothing drawn, once a quit has been requested. Without takeEvents the
    /// events wait in SDL's queue for a later pass (a browser's title drawn while the
    /// glyphs are still on their way: a key pressed then counts once they are in).
    bool frame(bool pace, bool takeEvents = true);
    /// Opens the joysticks that have appeared since construction (a browser reports a
    /// gamepad only once one of its buttons was pressed).
    void openNewJoysticks();
    /// The window now has this size in pixels (a browser page that was resized):
    /// mouse positions and the letterboxing follow it.
    void resizeWindow(int width, int height);
    /// Ends run after the current batch of events.
    void quit() { quitRequested = true; }
    /// Replaces the current state by a new one of the states given at construction
    /// ("TitleScreen", "TextAdventure"; the old one is destroyed first); any other
    /// name, or one differing in letter case, changes nothing.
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
    /// The pacing step of one pass of run: reads the tick count, stores it in
    /// lastTicks, then sleeps pacingDelay(previous reading, this one) when that is
    /// not 0. The reading is stored before the sleep, so the next pass measures from
    /// the moment before this sleep. run passes SDL_GetTicks and SDL_Delay.
    static void paceFrame(std::uint32_t& lastTicks, const std::function<std::uint32_t()>& readTicks,
                          const std::function<void(std::uint32_t)>& sleep);

    /// Puts a state of the caller's making in place of the current one (tests and
    /// tools; the game itself switches only by name).
    void replaceState(std::unique_ptr<GameState> state) {
        currentState.reset();
        currentState = std::move(state);
    }

    /// The same for the drawer (tests that watch the teardown).
    void replaceDrawer(std::unique_ptr<Drawer> replacement) { drawer = std::move(replacement); }

    GameState* state() const { return currentState.get(); }
    bool isQuitRequested() const { return quitRequested; }
    /// Frames presented by run so far.
    unsigned long frameCount() const { return framesPresented; }
    /// Milliseconds on the game's clock (SDL's ticks unless a test set another): what
    /// screens time their animations by, so they run at the same speed at any frame rate.
    std::uint32_t milliseconds() const { return clock ? clock() : SDL_GetTicks(); }
    /// Replaces the game's clock (tests); an empty function restores SDL's ticks.
    void setClock(std::function<std::uint32_t()> replacement) { clock = std::move(replacement); }
    int getWindowWidth() const { return windowWidth; }
    int getWindowHeight() const { return windowHeight; }
    bool isNoSound() const { return noSound; }
    const GameAudioDevice& device() const { return audioDevice; }
    /// The action name of an input code, or the empty string.
    const std::string& actionName(InputCode code) const;

    /// Audio callback timing for measuring runs. record runs on the audio thread,
    /// takeLongest/takeWorstLoad on the main thread, which resets those two maxima.
    class AudioTiming {
    public:
        /// engineNanoseconds: wall-clock time of the engine call; cpuNanoseconds: the
        /// audio thread's CPU time in it.
        void record(unsigned long frames, std::uint64_t engineNanoseconds, std::uint64_t cpuNanoseconds,
                    double sampleRate);
        std::uint64_t callbacks() const { return callbackCount.load(std::memory_order_relaxed); }
        std::uint64_t frames() const { return frameTotal.load(std::memory_order_relaxed); }
        std::uint64_t overruns() const { return overrunCount.load(std::memory_order_relaxed); }
        std::uint64_t cpuOverruns() const { return cpuOverrunCount.load(std::memory_order_relaxed); }
        /// Longest engine call since the previous take, in nanoseconds.
        std::uint64_t takeLongest() { return longest.exchange(0, std::memory_order_relaxed); }
        /// Largest engine time / buffer duration since the previous take.
        double takeWorstLoad() { return worstLoadPpm.exchange(0, std::memory_order_relaxed) / 1e6; }
        /// The same for the audio thread's CPU time in the engine call.
        double takeWorstCpuLoad() { return worstCpuLoadPpm.exchange(0, std::memory_order_relaxed) / 1e6; }

    private:
        static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
        std::atomic<std::uint64_t> callbackCount{0};
        std::atomic<std::uint64_t> frameTotal{0};
        std::atomic<std::uint64_t> overrunCount{0};
        std::atomic<std::uint64_t> cpuOverrunCount{0};
        std::atomic<std::uint64_t> longest{0};
        // Millionths of the buffer duration, so the maximum stays a lock-free integer.
        std::atomic<std::uint64_t> worstLoadPpm{0};
        std::atomic<std::uint64_t> worstCpuLoadPpm{0};
    };
    /// Null unless TINDLEBAY_STATS named a file that could be opened.
    const AudioTiming* audioTiming() const { return statsFile ? &timing : nullptr; }

private:
    void loadBuiltinGlyphs();
    void openStatsFile();
    void writeStatsLine();

    GameAudioDevice audioDevice;
    bool quitRequested = false;
    std::uint32_t lastFrameTicks = 0;
    std::function<std::uint32_t()> clock;
    int windowWidth = 0;
    int windowHeight = 0;
    bool noSound = false;
    // Kept for the settings and flags that set it; nothing reads it yet.
    bool noMusic = false;
    std::map<InputCode, std::string> actionNames;
    std::vector<SDL_Joystick*> joysticks;
    std::unique_ptr<Drawer> drawer;
    StateFactory states;
    std::unique_ptr<GameState> currentState;
    // Measuring runs (TINDLEBAY_QUIT_AFTER_FRAMES=N) quit after N presented frames; 0 = never.
    unsigned long quitAfterFrames = 0;
    unsigned long framesPresented = 0;
    // Measuring runs (TINDLEBAY_STATS=FILE); see the class comment. Set before the
    // audio device starts, so the audio thread reads a settled flag.
    std::FILE* statsFile = nullptr;
    std::uint32_t statsLastTicks = 0;
    AudioTiming timing;
};
