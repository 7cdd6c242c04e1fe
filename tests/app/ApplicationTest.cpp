/*
 * Builds whole Application objects and checks what they do with input, frames, state changes and
 * audio buffers. Several tests take one from windowedApplication, install a ProbeState with
 * replaceState, and send input either straight to the handlers or through SDL's event queue, which
 * run and frame then empty; the probe's text log is compared line by line, so order counts as well
 * as content. Tests that need other states or the start-up output construct the Application
 * themselves. AudioSingleton outlives a single Application, so tests that rely on its step table
 * set or clear it first.
 */
#include "app/Application.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "ScopedVariable.h"
#include "app/FatalError.h"
#include "audio/AudioSingleton.h"
#include "game/GameStates.h"

namespace {

// A state that records every call it gets, as text.
class ProbeState : public GameState {
public:
    ProbeState(Application* application, std::vector<std::string>& log) : GameState(application), log(log) {}
    void draw(Drawer&) override { log.push_back("draw"); }
    void actionPressed(const std::string& action, const KeyRecord& key) override {
        // An input without an action leaves the name empty, which shows as two spaces in a row:
        // SDLK_a is logged as "pressed  97".
        log.push_back("pressed " + action + " " + std::to_string(key.sym));
    }
    void actionReleased(const std::string& action, const KeyRecord& key) override {
        log.push_back("released " + action + " " + std::to_string(key.sym));
    }
    void mousePressed(int button, int x, int y) override { log.push_back(text("mousePressed", button, x, y)); }
    void mouseReleased(int button, int x, int y) override { log.push_back(text("mouseReleased", button, x, y)); }
    void mouseMoved(int x, int y) override { log.push_back(text("mouseMoved", x, y)); }
    void mouseWheel(int direction) override { log.push_back(text("mouseWheel", direction)); }
    void axisMoved(const std::string& action, float magnitude, int joystick, int direction) override {
        // The brackets make an empty action name visible, and std::to_string writes a float with
        // six decimals, so 0.5 appears as 0.500000.
        log.push_back("axis [" + action + "] " + std::to_string(magnitude) + " " + std::to_string(joystick) + " " +
                      std::to_string(direction));
    }
    std::string name() override { return "Probe"; }

private:
    // The fold expression appends each number after a space, so text("mousePressed", 1, 640, 360)
    // gives "mousePressed 1 640 360".
    template <typename... Ints>
    static std::string text(const char* what, Ints... values) {
        std::string line = what;
        ((line += " " + std::to_string(values)), ...);
        return line;
    }
    // A reference to the test's own vector. Several tests declare that vector after the
    // application, so it is destroyed before this state is; that works only while the destructor
    // leaves the log alone.
    std::vector<std::string>& log;
};

SDL_Event keyEvent(Uint8 type, SDLKey symbol) {
    SDL_Event event;
    // SDL_Event is a union, so clearing it all gives the fields not set below, such as the
    // modifiers, a fixed value of zero.
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = symbol;
    return event;
}

SDL_Event quitEvent() {
    SDL_Event event;
    std::memset(&event, 0, sizeof(event));
    event.type = SDL_QUIT;
    return event;
}

// Standard output is captured during construction to keep the start-up messages out of the test
// report. The width and height are both passed as flags, so the window size does not depend on the
// screen.
std::unique_ptr<Application> windowedApplication(int width = 320, int height = 240) {
    testing::internal::CaptureStdout();
    auto application = std::make_unique<Application>(std::vector<std::string>{
        "-win", "-w", std::to_string(width), "-h", std::to_string(height), "-ns"}, gameStates());
    testing::internal::GetCapturedStdout();
    return application;
}

} // namespace

TEST(Application, StartsOnTheTitleScreenWithAWindowAndNoSound) {
    auto application = windowedApplication();
    ASSERT_NE(application->state(), nullptr);
    EXPECT_EQ(application->state()->name(), "TitleScreen");
    EXPECT_EQ(application->getWindowWidth(), 320);
    EXPECT_EQ(application->getWindowHeight(), 240);
    EXPECT_TRUE(application->isNoSound());
    EXPECT_FALSE(application->device().isStarted());
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Tindlebay");
}

// A code without an action must give an empty name; 42 and 72 check this right beside codes that
// have one.
TEST(Application, ActionTable) {
    auto application = windowedApplication();
    const std::pair<InputCode, std::string> entries[] = {{43, "P1Up"},   {44, "P1Left"}, {45, "P1Right"},
                                                         {46, "P1Down"}, {65, "Escape"}, {41, "Action"},
                                                         {42, ""},       {72, ""},       {0, ""}};
    // The code is added to the failure message because several entries expect the same empty name.
    for (const auto& [code, name] : entries)
        EXPECT_EQ(application->actionName(code), name) << code;
}

TEST(Application, InputReachesTheStateAsActionsAndVirtualUnits) {
    // A window larger than the virtual 1280x720 screen makes any missing conversion visible: mouse
    // positions must shrink by a factor of 1.5.
    auto application = windowedApplication(1920, 1080);
    std::vector<std::string> log;
    application->replaceState(std::make_unique<ProbeState>(application.get(), log));

    application->dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_UP));
    application->dispatchEvent(keyEvent(SDL_KEYUP, SDLK_UP));
    application->dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_a));
    application->dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    application->dispatchEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN));
    // 960 x 1280 / 1920 = 640 and 540 x 720 / 1080 = 360, the centre of the virtual screen.
    application->onMouseButtonDown(1, 960, 540);
    // Buttons 4 and 5 arrive as wheel steps 0 and 1 when pressed, but the release of button 4 is
    // still an ordinary mouseReleased. Position 1, 1 scales to 0.67 and is cut to 0.
    application->onMouseButtonDown(4, 1, 1);
    application->onMouseButtonUp(4, 1, 1);
    application->onMouseButtonDown(5, 1, 1);
    // 1919 x 1280 / 1920 = 1279.33, so the last window column maps to the last virtual column,
    // 1279.
    application->onMouseMotion(1919, 0);
    application->onJoyButtonDown(0, 0);
    application->onJoyButtonUp(5, 3);
    // The sign of the reading moves into the direction, so -0.5 on axis 0 is logged as magnitude
    // 0.5 with direction 3. A reading of zero is reported too: the two zero readings below produce
    // three lines between them.
    application->onJoyAxisMotion(0, 0, -0.5f);
    application->onJoyAxisMotion(0, 0, 0.0f);
    application->onJoyAxisMotion(0, 1, 0.0f);

    const std::vector<std::string> expected = {
        "pressed P1Up 273",
        "released P1Up 273",
        "pressed  97",
        "pressed Action 32",
        "pressed  13",
        "mousePressed 1 640 360",
        "mouseWheel 0",
        "mouseReleased 4 0 0",
        "mouseWheel 1",
        "mouseMoved 1279 0",
        "pressed  0",
        "released  0",
        "axis [] 0.500000 0 3",
        "axis [] 0.000000 0 3",
        "axis [] 0.000000 0 1",
        "axis [] 0.000000 0 2",
    };
    EXPECT_EQ(log, expected);
}

TEST(Application, SwitchStateByExactName) {
    auto application = windowedApplication();
    // Comparing this pointer later shows that the same object stayed, not just another state with
    // the same name.
    GameState* title = application->state();
    // Names must match in case and in full; an unknown or empty name leaves the current state in
    // place.
    application->switchState("textadventure", "");
    application->switchState("", "");
    EXPECT_EQ(application->state(), title);

    // A marker in the step table. The new state has the same name as the old one and might even
    // get the same address, so the cleared step is what proves that a new title screen was made.
    AudioSingleton::instance().setStep(0, 3, 5);
    application->switchState("TitleScreen", "");
    EXPECT_EQ(application->state()->name(), "TitleScreen");
    // A new title screen clears the step table.
    EXPECT_EQ(AudioSingleton::instance().step(0, 3), -1);

    application->switchState("TextAdventure", "");
    EXPECT_EQ(application->state()->name(), "TextAdventure");
}

TEST(Application, StatesComeFromTheFactoryTheOldOneGoingFirst) {
    // States that log their life, so the order of making and destroying shows.
    std::vector<std::string> log;
    // Unlike ProbeState this class writes to the log in its destructor, so the log has to be
    // declared before the application and outlive it.
    class Logged : public GameState {
    public:
        Logged(Application* application, std::string name, std::vector<std::string>& log)
            : GameState(application), label(std::move(name)), log(log) {
            log.push_back("make " + label);
        }
        ~Logged() override { log.push_back("destroy " + label); }
        void draw(Drawer&) override {}
        std::string name() override { return label; }

    private:
        std::string label;
        std::vector<std::string>& log;
    };
    StateFactory states;
    states.first = "B";
    for (const char* name : {"A", "B"})
        states.makers[name] = [&log, name](Application* application) {
            return std::make_unique<Logged>(application, name, log);
        };
    testing::internal::CaptureStdout();
    auto application = std::make_unique<Application>(std::vector<std::string>{"-win", "-w", "320", "-h", "240", "-ns"},
                                                     states);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(application->state(), nullptr);
    EXPECT_EQ(application->state()->name(), "B");

    // Neither "a" nor "C" has a maker, so these two calls must add nothing to the log.
    application->switchState("a", "");
    application->switchState("C", "");
    application->switchState("A", "");
    // Switching to the state already shown still replaces it, which gives the second "destroy A",
    // "make A" pair.
    application->switchState("A", "");
    EXPECT_EQ(application->state()->name(), "A");
    // Destroying the application here, before the comparison, puts the last state's end into the
    // log.
    application.reset();
    const std::vector<std::string> expected = {"make B", "destroy B", "make A", "destroy A", "make A", "destroy A"};
    EXPECT_EQ(log, expected);
}

TEST(Application, LaterEventsOfABatchGoToTheNewState) {
    auto application = windowedApplication();
    // 'a' starts the adventure; Escape then reaches the adventure, which goes back
    // to the title screen; had it reached the title screen, the game would quit there.
    SDL_Event events[] = {keyEvent(SDL_KEYDOWN, SDLK_a), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), quitEvent()};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    // The queued quit event is what lets run return; without it the loop would go on.
    application->run();
    EXPECT_EQ(application->state()->name(), "TitleScreen");
}

TEST(Application, QuitStillDispatchesTheRestOfTheBatch) {
    auto application = windowedApplication();
    SDL_Event events[] = {quitEvent(), keyEvent(SDL_KEYDOWN, SDLK_a)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    std::vector<std::string> log;
    // The events are already queued at this point, but they go to the state that is current when
    // they are dispatched, so the probe still receives the key.
    application->replaceState(std::make_unique<ProbeState>(application.get(), log));
    application->run();
    // The key was dispatched; no frame was drawn.
    EXPECT_EQ(log, (std::vector<std::string>{"pressed  97"}));
}

TEST(Application, OneFrameAPassUntilAQuitThenNothingDrawn) {
    auto application = windowedApplication();
    std::vector<std::string> log;
    application->replaceState(std::make_unique<ProbeState>(application.get(), log));
    application->begin();
    EXPECT_TRUE(application->frame(false));
    EXPECT_TRUE(application->frame(false));
    SDL_Event events[] = {quitEvent(), keyEvent(SDL_KEYDOWN, SDLK_a)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    // The pass that meets the quit still dispatches the key queued behind it, then returns false
    // without drawing. That is why the count below stays at 2.
    EXPECT_FALSE(application->frame(false));
    EXPECT_EQ(application->frameCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"draw", "draw", "pressed  97"}));
}

TEST(Application, AFrameTakingNoEventsDrawsAndLeavesThemForTheNext) {
    auto application = windowedApplication();
    std::vector<std::string> log;
    application->replaceState(std::make_unique<ProbeState>(application.get(), log));
    SDL_Event events[] = {keyEvent(SDL_KEYDOWN, SDLK_a), quitEvent()};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    // Held: drawn twice, neither the key nor the quit taken.
    EXPECT_TRUE(application->frame(false, false));
    EXPECT_TRUE(application->frame(false, false));
    EXPECT_EQ(log, (std::vector<std::string>{"draw", "draw"}));
    // Then both, in their order.
    EXPECT_FALSE(application->frame(false));
    EXPECT_EQ(log, (std::vector<std::string>{"draw", "draw", "pressed  97"}));
}

TEST(Application, AResizedWindowMapsTheMouseAtItsNewSize) {
    auto application = windowedApplication(320, 240);
    std::vector<std::string> log;
    application->replaceState(std::make_unique<ProbeState>(application.get(), log));
    application->resizeWindow(640, 360);
    // Sizes no window has change nothing.
    for (const auto& size : {std::pair{0, 360}, std::pair{640, -1}, std::pair{70000, 360}})
        application->resizeWindow(size.first, size.second);
    EXPECT_EQ(application->getWindowWidth(), 640);
    EXPECT_EQ(application->getWindowHeight(), 360);
    // At the new size each axis doubles: 639 x 1280 / 640 = 1278 and 180 x 720 / 360 = 360. The
    // old 320x240 size would have given 2556 and 540.
    application->onMouseMotion(639, 180);
    EXPECT_EQ(log, (std::vector<std::string>{"mouseMoved 1278 360"}));
    // Drawing must still work after the resize. This comes after the log comparison because the
    // frame adds a "draw" of its own.
    EXPECT_TRUE(application->frame(false));
}

TEST(Application, EscapeOnTheTitleScreenQuits) {
    auto application = windowedApplication();
    SDL_Event escape = keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    // The event goes in directly, without the loop, so the test sees the request itself: the flag
    // is set and the title screen stays current.
    application->dispatchEvent(escape);
    EXPECT_TRUE(application->isQuitRequested());
    EXPECT_EQ(application->state()->name(), "TitleScreen");
}

TEST(Application, ProcessAudioClearsThenMixes) {
    auto application = windowedApplication();
    // The value 7 marks untouched samples, so the checks can tell a sample written as silence from
    // one never written.
    std::vector<float> buffer(64, 7.0f);
    application->processAudio(nullptr, buffer.data(), 0);
    EXPECT_EQ(buffer[0], 7.0f);
    // With no steps set the mix adds nothing, which leaves the zeros of the clearing visible.
    AudioSingleton::instance().clearSteps();
    // The count is in frames of two samples: 16 frames write samples 0 to 31, and sample 32 must
    // keep its marker.
    application->processAudio(nullptr, buffer.data(), 16);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(buffer[i], 0.0f) << i;
    EXPECT_EQ(buffer[32], 7.0f);
}

TEST(Application, FramePacing) {
    // The delay is what is left of 15 ms since the last reading: 5 ms have passed, so 10 remain.
    // From 15 ms on the result is 0, never a wrapped negative number.
    EXPECT_EQ(Application::pacingDelay(0, 5), 10u);
    EXPECT_EQ(Application::pacingDelay(100, 100), 15u);
    EXPECT_EQ(Application::pacingDelay(100, 115), 0u);
    EXPECT_EQ(Application::pacingDelay(100, 120), 0u);
    EXPECT_EQ(Application::pacingDelay(0xfffffff0u, 2u), 0u); // 18 ms across the wrap
    // In unsigned 32-bit arithmetic 2 - 0xfffffffe is 4, so 15 - 4 = 11 ms remain.
    EXPECT_EQ(Application::pacingDelay(0xfffffffeu, 2u), 11u);

    // The loop's own pacing step on a simulated clock. The reading is stored before
    // the sleep: with 5 ms of work a pass, sleeps alternate 10, 0 (two frames every
    // 20 ms); with 20 ms there is never a sleep. The first pass (last reading 0)
    // does not wait.
    for (const auto& [work, pattern] :
         std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>{{5, {0, 10, 0, 10, 0, 10, 0}},
                                                                         {20, {0, 0, 0, 0, 0, 0, 0}}}) {
        std::uint32_t clock = 1000;
        std::uint32_t last = 0;
        std::uint32_t slept = 0;
        const auto readTicks = [&] { return clock; };
        const auto sleep = [&](std::uint32_t milliseconds) {
            slept += milliseconds;
            // Sleeping has to move the simulated clock, as real time would, or the next elapsed
            // time would come out too short.
            clock += milliseconds;
        };
        std::vector<std::uint32_t> sleeps;
        for (int pass = 0; pass < 7; ++pass) {
            // Reset on each pass, so a pass in which sleep is not called records 0 instead of the
            // previous value.
            slept = 0;
            // With 5 ms of work the readings are 1000, 1005, 1020 and 1025. The gaps of 5, 15 and
            // 5 ms give sleeps of 10, 0 and 10; last carries each reading to the next pass.
            Application::paceFrame(last, readTicks, sleep);
            sleeps.push_back(slept);
            clock += work;
        }
        EXPECT_EQ(sleeps, pattern) << "work " << work;
    }
}

TEST(Application, HelpThrowsALineEndAndOpensNoWindow) {
    // A settings folder of its own with its file already there: a first start would
    // print "Created ... path." before the help, whichever test ran first.
    char pattern[] = "/tmp/tindlebay-help-XXXXXX";
    // mkdtemp writes the finished name into the array, so pattern must be writable and is copied
    // to config only afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string config = pattern;
    std::filesystem::create_directories(config + "/Vantlow");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the Application starts.
    std::ofstream(config + "/Vantlow/Vantlow.conf", std::ios::binary)
        << "w 1024\r\nh 768\r\na 0\r\nf 1\r\nns 0\r\nnm 0\r\naa DirectSound\r\n";
    {
        ScopedVariable settings("XDG_CONFIG_HOME", config);
        testing::internal::CaptureStdout();
        try {
            // The constructor itself throws. A width without a height would normally print a
            // "Using default height" line; the check further down shows that help comes before
            // that.
            Application application({"-w", "800", "--help"}, gameStates());
            FAIL() << "no FatalError";
        } catch (const FatalError& error) {
            EXPECT_EQ(error.message(), "\n");
            EXPECT_EQ(error.status(), 0) << "help asked for is no failure";
        }
    }
    std::filesystem::remove_all(config);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.find("Using default"), std::string::npos);
    // The line end, the nine letters of the name and another line end make up the 11 characters
    // compared.
    EXPECT_EQ(output.substr(0, 11), "\nTindlebay\n");
    EXPECT_EQ(SDL_GetVideoSurface(), nullptr);
}

TEST(Application, CommandLineMessagesComeBeforeTheWindowsOwn) {
    char pattern[] = "/tmp/tindlebay-messages-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string config = pattern;
    std::filesystem::create_directories(config + "/Vantlow");
    std::ofstream(config + "/Vantlow/Vantlow.conf", std::ios::binary) << "w 1024\r\n";
    std::string output;
    {
        ScopedVariable settings("XDG_CONFIG_HOME", config);
        testing::internal::CaptureStdout();
        // With both sizes given there is no "Using default" line, and -a 1 is raised to 2, which
        // prints the antialiasing message expected first.
        Application application({"-win", "-w", "320", "-h", "240", "-ns", "-a", "1"}, gameStates());
        // Taken while the application still exists, so nothing printed during its teardown can get
        // into the text.
        output = testing::internal::GetCapturedStdout();
    }
    std::filesystem::remove_all(config);
    // rfind with start position 0 can match only at the beginning, so this tests a prefix; the
    // display details after it may vary.
    EXPECT_EQ(output.rfind("Using 2x antialiasing.\nOpenGLDrawer: Display is ", 0), 0u) << output;
}
