/*
 * Sets the game up, then runs it one pass at a time. SDL events go through dispatchEvent to the
 * handlers, which turn key codes and window pixels into action names and virtual units for the
 * current state; that state then draws between the drawer's beginFrame and endFrame. The audio
 * thread comes in through processAudio and meets the main thread in statsFile and the relaxed
 * atomics of AudioTiming. Quitting is a flag that a pass tests after its events, so a state can
 * ask for it from inside a handler. Set-up order matters: SDL, window, first state, then the audio
 * device.
 */
#include "app/Application.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "app/CommandLine.h"
#include "app/FatalError.h"
#include "app/Settings.h"
#include "audio/AudioSingleton.h"
#include "audio/DeviceSettings.h"
#include "graphics/BuiltinImages.h"
#include "graphics/OpenGLDrawer.h"
#include "graphics/PreparedPictures.h"
#include "util/HeapHeadroom.h"
#include "util/Platform.h"
#include "util/TextIO.h"

Application::Application(const std::vector<std::string>& args, StateFactory stateFactory)
    : states(std::move(stateFactory)) {
    // The first frame's pictures and the synths' wavetables are made while SDL starts
    // and the window opens.
    PreparedPictures::start();
    prepareGameAudio();
    Settings settings;
    settings.load();

    StartupValues values;

    // The keys are the codes that inputCodeForKey and inputCodeForJoystick produce. A code without
    // an entry here still reaches the state, with an empty action name.
    actionNames[43] = "P1Up";
    actionNames[44] = "P1Left";
    actionNames[45] = "P1Right";
    actionNames[46] = "P1Down";
    actionNames[65] = "Escape";
    actionNames[41] = "Action";

    // Without a display SDL 1.2 would fall back to drawing in the terminal (and
    // write escape codes into our output); the game wants a real window or nothing.
    if (const std::string driver = platform::videoDriver(); !driver.empty())
        platform::setEnvironment("SDL_VIDEODRIVER", driver.c_str(), false);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        // Help needs no window: give it even where there is no display.
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            textio::print(StartupValues::helpText());
            throw FatalError("\n", 0);
        }
        throw FatalError(std::string("Could not initialise SDL: ") + SDL_GetError());
    }
    SDL_WM_SetCaption("Tindlebay", nullptr);

    // A single argument, even just --nosound, puts the settings aside: whatever the flags leave
    // open then comes from the defaults in StartupValues and the screen size.
    if (args.empty()) {
        values.readSettings(settings);
    } else {
        std::string messages;
        const bool carryOn = values.readArguments(args, ScreenSize::primary(), messages);
        if (!messages.empty())
            textio::print(messages);
        // A destructor does not run for an object whose constructor throws, so SDL is shut down by
        // hand before leaving. Status 0 marks the help text as a normal end.
        if (!carryOn) {
            SDL_Quit();
            throw FatalError("\n", 0);
        }
    }
    // Kept as members because the mouse handlers scale by them and resizeWindow compares against
    // them.
    windowWidth = values.width;
    windowHeight = values.height;
    noSound = values.noSound;
    noMusic = values.noMusic;

    // Needs SDL running, since it reads the tick count, and must come before audioDevice.start,
    // since the callback tests statsFile without a lock.
    openStatsFile();

    // Heap room for what the GL driver allocates for the first frame, its pages touched
    // while the window opens: the title's two pictures and the glyphs in RGBA (7.8 MiB)
    // and a back buffer of 1280 x 720 (3.5 MiB).
    HeapHeadroom firstFrameRoom(std::size_t(12) << 20);
    drawer = std::make_unique<OpenGLDrawer>(1280, 720);
    drawer->initialise(static_cast<std::uint16_t>(windowWidth), static_cast<std::uint16_t>(windowHeight),
                       values.fullscreen, values.antialiasing);
    firstFrameRoom.release();

    // The first state (the game's title screen) builds the audio engine.
    if (const auto first = states.makers.find(states.first); first != states.makers.end())
        currentState = first->second(this);

    // With joystick events enabled, axes and buttons arrive through SDL_PollEvent like keys do;
    // otherwise they would have to be polled.
    SDL_JoystickEventState(SDL_ENABLE);
    // A joystick that fails to open stays in the list as null, so that list positions equal SDL's
    // device indexes. openNewJoysticks tries the null places again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        joysticks.push_back(SDL_JoystickOpen(i));

    configureGameDevice(audioDevice, this, values.audioApi);
    // Calling instance before start means that the audio thread's first callback is never the
    // first to ask for the engine.
    if (!noSound) {
        AudioSingleton::instance();
        audioDevice.start();
    }

    SDL_ShowCursor(SDL_DISABLE);

    // Text that is not a number gives 0, which means no limit.
    if (const char* frames = std::getenv("TINDLEBAY_QUIT_AFTER_FRAMES"))
        quitAfterFrames = std::strtoul(frames, nullptr, 10);
}

Application::~Application() {
    // The same test as at start-up, so only a started device is stopped. It goes first because its
    // callback uses timing and statsFile, which must outlive it.
    if (!noSound)
        audioDevice.stop();
    for (SDL_Joystick* joystick : joysticks)
        if (joystick)
            SDL_JoystickClose(joystick);
    // The drawer goes before the state, so a state's destructor must not reach for the drawer.
    // Both go before SDL_Quit, which takes down the window.
    drawer.reset();
    currentState.reset();
    SDL_Quit();
    if (statsFile)
        std::fclose(statsFile);
}

// Fetches each glyph's picture from PreparedPictures, set going in the constructor, and files it
// in the drawer under the same index. The drawer must already exist.
void Application::loadBuiltinGlyphs() {
    for (int index = 0; index < BuiltinImages::glyphCount; ++index) {
        const BuiltinImages::Block block = BuiltinImages::glyph(index);
        const DecodedImage image = PreparedPictures::take(block.data, block.size);
        drawer->setBuiltinGlyph(index, image.pixels, static_cast<unsigned>(image.width));
    }
}

std::uint32_t Application::pacingDelay(std::uint32_t lastTicks, std::uint32_t nowTicks) {
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFFA to 4 it gives
    // 10, so the delay is 5.
    const std::uint32_t elapsed = nowTicks - lastTicks;
    return elapsed < 15 ? 15 - elapsed : 0;
}

void Application::paceFrame(std::uint32_t& lastTicks, const std::function<std::uint32_t()>& readTicks,
                            const std::function<void(std::uint32_t)>& sleep) {
    const std::uint32_t last = lastTicks;
    const std::uint32_t now = readTicks();
    // Because this reading precedes the sleep, the sleep counts towards the next interval. With
    // readings 100 and 110 it sleeps 5; if drawing then takes 12, the next reading is 127, 17 have
    // passed and there is no sleep. Reading after the sleep would add the drawing time on top of
    // the wait.
    lastTicks = now;
    if (const std::uint32_t delay = pacingDelay(last, now))
        sleep(delay);
}

void Application::run() {
    begin();
    while (frame(true)) {
    }
}

void Application::begin() { loadBuiltinGlyphs(); }

bool Application::frame(bool pace, bool takeEvents) {
    SDL_Event event;
    // The whole queue is emptied before the quit test, so a quit among these events stops the loop
    // before another frame is drawn.
    while (takeEvents && SDL_PollEvent(&event))
        dispatchEvent(event);
    if (quitRequested) {
        if (statsFile)
            writeStatsLine();
        return false;
    }

    // Notices a sound server or device that went away, and brings the music back.
    if (!noSound)
        audioDevice.update();

    if (pace)
        paceFrame(lastFrameTicks, SDL_GetTicks, SDL_Delay);

    drawer->beginFrame();
    // Without a state the frame is still begun, ended and counted; it just has no content.
    if (currentState)
        currentState->draw(*drawer);
    drawer->endFrame();
    ++framesPresented;
    if (statsFile && SDL_GetTicks() - statsLastTicks >= 1000)
        writeStatsLine();
    // Takes effect in the next pass: with a limit of 3, three frames are presented and the fourth
    // pass writes the last statistics line and returns false. A limit of 0 does not match, as the
    // count has just been raised.
    if (framesPresented == quitAfterFrames)
        quitRequested = true;
    return true;
}

// The list grows but never shrinks. With one joystick open and three now reported, it is extended
// to three places and the two null ones are opened; handles already open are left alone.
void Application::openNewJoysticks() {
    const int count = SDL_NumJoysticks();
    if (count > 0 && joysticks.size() < std::size_t(count))
        joysticks.resize(std::size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
        if (!joysticks[std::size_t(i)])
            joysticks[std::size_t(i)] = SDL_JoystickOpen(i);
}

void Application::resizeWindow(int width, int height) {
    // The drawer takes 16-bit sizes, so 65536 would be cut to 0 by the casts below. An unchanged
    // size returns early and spares the drawer the work.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        (width == windowWidth && height == windowHeight))
        return;
    windowWidth = width;
    windowHeight = height;
    drawer->resize(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
}

void Application::dispatchEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: onKeyDown(event.key.keysym); break;
    case SDL_KEYUP: onKeyUp(event.key.keysym); break;
    case SDL_MOUSEMOTION: onMouseMotion(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN: onMouseButtonDown(event.button.button, event.button.x, event.button.y); break;
    case SDL_MOUSEBUTTONUP: onMouseButtonUp(event.button.button, event.button.x, event.button.y); break;
    case SDL_JOYAXISMOTION:
        // SDL's signed 16-bit axis value becomes a fraction: -32768 gives -1, 16384 gives 0.5, and
        // 32767 stays just below 1.
        onJoyAxisMotion(event.jaxis.which, event.jaxis.axis, event.jaxis.value / 32768.0f);
        break;
    case SDL_JOYBUTTONDOWN: onJoyButtonDown(event.jbutton.which, event.jbutton.button); break;
    case SDL_JOYBUTTONUP: onJoyButtonUp(event.jbutton.which, event.jbutton.button); break;
    case SDL_QUIT: quitRequested = true; break;
    default: break;
    }
}

void Application::switchState(std::string name, std::string parameter) {
    (void)parameter;
    // Looked up before anything is destroyed, so an unknown name leaves the current state running.
    // While the maker runs, currentState is null and state() returns null.
    const auto maker = states.makers.find(name);
    if (maker == states.makers.end())
        return;
    // The old state goes first: two states never exist at once.
    currentState.reset();
    currentState = maker->second(this);
}

namespace {

std::uint64_t nanosecondsBetween(const timespec& from, const timespec& to) {
    // The nanosecond part may be negative and borrows from the seconds: 1.9 s to 2.1 s is
    // 1000000000 - 800000000 = 200000000.
    const std::int64_t elapsed = (to.tv_sec - from.tv_sec) * std::int64_t{1000000000} + (to.tv_nsec - from.tv_nsec);
    // A negative span becomes 0; cast to unsigned it would be a huge number that wins every
    // maximum.
    return static_cast<std::uint64_t>(std::max<std::int64_t>(elapsed, 0));
}

// Lock-free "store the larger": the audio thread raises, the main thread resets to 0.
void raiseTo(std::atomic<std::uint64_t>& maximum, std::uint64_t value) {
    // A failed exchange reloads seen, so the loop compares again with the newest value, including
    // a 0 the main thread has just put there. Relaxed order is enough because no other data
    // depends on this number.
    std::uint64_t seen = maximum.load(std::memory_order_relaxed);
    while (value > seen && !maximum.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

} // namespace

void Application::processAudio(const float*, float* output, unsigned long frameCount) {
    // The engine adds to the buffer, so leftovers would be heard. Two interleaved channels: 512
    // frames are 1024 floats.
    std::memset(output, 0, frameCount * 2 * sizeof(float));
    if (!statsFile) {
        AudioSingleton::instance().process(output, static_cast<int>(frameCount));
        return;
    }
    timespec before;
    timespec cpuBefore;
    timespec after;
    timespec cpuAfter;
    clock_gettime(CLOCK_MONOTONIC, &before);
    // The CPU clock counts this thread's work alone and stands still while the thread is
    // preempted. Its readings sit inside the wall-clock pair, so both time the same engine call.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuBefore);
    AudioSingleton::instance().process(output, static_cast<int>(frameCount));
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuAfter);
    clock_gettime(CLOCK_MONOTONIC, &after);
    // The device's rate is settled before its stream starts and not changed while it runs.
    timing.record(frameCount, nanosecondsBetween(before, after), nanosecondsBetween(cpuBefore, cpuAfter),
                  audioDevice.currentSampleRate());
}

void Application::AudioTiming::record(unsigned long frames, std::uint64_t engineNanoseconds,
                                      std::uint64_t cpuNanoseconds, double sampleRate) {
    // Counted before the early return below, so empty buffers appear in the totals and in the
    // longest call, though not in the loads.
    callbackCount.fetch_add(1, std::memory_order_relaxed);
    frameTotal.fetch_add(frames, std::memory_order_relaxed);
    raiseTo(longest, engineNanoseconds);
    // An empty buffer has no duration to compare with.
    if (frames == 0 || !(sampleRate > 0.0))
        return;
    // For example, 512 frames at 48000 Hz last about 10666667 ns. An engine call of 2000000 ns is
    // a load of 0.1875, stored as 187500 and divided back by takeWorstLoad.
    const double bufferNanoseconds = frames * 1e9 / sampleRate;
    raiseTo(worstLoadPpm, static_cast<std::uint64_t>(engineNanoseconds / bufferNanoseconds * 1e6 + 0.5));
    raiseTo(worstCpuLoadPpm, static_cast<std::uint64_t>(cpuNanoseconds / bufferNanoseconds * 1e6 + 0.5));
    if (engineNanoseconds > bufferNanoseconds)
        overrunCount.fetch_add(1, std::memory_order_relaxed);
    if (cpuNanoseconds > bufferNanoseconds)
        cpuOverrunCount.fetch_add(1, std::memory_order_relaxed);
}

void Application::openStatsFile() {
    const char* path = std::getenv("TINDLEBAY_STATS");
    if (!path || !*path)
        return;
    // Append mode keeps the lines of earlier runs; the header line marks where each new run
    // begins.
    statsFile = std::fopen(path, "a");
    if (!statsFile) {
        textio::printLine(std::string("Application: Could not open statistics file: ") + path);
        return;
    }
    std::fprintf(statsFile, "# seconds frames callbacks audioFrames maxEngineUs maxLoad overruns maxCpuLoad cpuOverruns\n");
    // Flushed at once, so the file can be followed while the game runs.
    std::fflush(statsFile);
    statsLastTicks = SDL_GetTicks();
}

// Call only with statsFile open. The next line is due a second after this one was written, not on
// a fixed grid.
void Application::writeStatsLine() {
    statsLastTicks = SDL_GetTicks();
    // Each take also resets its maximum to 0, so it is called once per line. The fields are not
    // one snapshot: a callback finishing in between may show in the totals now and in a maximum on
    // the next line.
    const std::uint64_t longest = timing.takeLongest();
    const double worstLoad = timing.takeWorstLoad();
    const double worstCpuLoad = timing.takeWorstCpuLoad();
    std::fprintf(statsFile, "%.3f %lu %llu %llu %.1f %.4f %llu %.4f %llu\n", statsLastTicks / 1000.0,
                 framesPresented, static_cast<unsigned long long>(timing.callbacks()),
                 static_cast<unsigned long long>(timing.frames()), longest / 1000.0, worstLoad,
                 static_cast<unsigned long long>(timing.overruns()), worstCpuLoad,
                 static_cast<unsigned long long>(timing.cpuOverruns()));
    std::fflush(statsFile);
}

const std::string& Application::actionName(InputCode code) const {
    // Static, so the reference returned for an unknown code stays valid after the call.
    static const std::string none;
    const auto found = actionNames.find(code);
    return found == actionNames.end() ? none : found->second;
}

void Application::onKeyDown(const KeyRecord& key) {
    // Keys without an action are passed on too, with an empty name, so a state can still use the
    // key record.
    if (currentState)
        currentState->actionPressed(actionName(inputCodeForKey(key.sym)), key);
}

void Application::onKeyUp(const KeyRecord& key) {
    if (currentState)
        currentState->actionReleased(actionName(inputCodeForKey(key.sym)), key);
}

void Application::onMouseMotion(int x, int y) {
    if (currentState)
        currentState->mouseMoved(windowToVirtual(x, windowWidth, drawer->virtualWidth),
                                 windowToVirtual(y, windowHeight, drawer->virtualHeight));
}

void Application::onMouseButtonDown(int button, int x, int y) {
    if (!currentState)
        return;
    // SDL 1.2 reports the wheel as buttons 4 (up) and 5 (down), so these become wheel steps
    // instead of presses.
    if (button == 4)
        currentState->mouseWheel(0);
    else if (button == 5)
        currentState->mouseWheel(1);
    else
        currentState->mousePressed(button, windowToVirtual(x, windowWidth, drawer->virtualWidth),
                                   windowToVirtual(y, windowHeight, drawer->virtualHeight));
}

void Application::onMouseButtonUp(int button, int x, int y) {
    if (currentState)
        currentState->mouseReleased(button, windowToVirtual(x, windowWidth, drawer->virtualWidth),
                                    windowToVirtual(y, windowHeight, drawer->virtualHeight));
}

void Application::onJoyAxisMotion(int joystick, int axis, float value) {
    AxisDirection directions[2];
    const int count = axisDirections(axis, value, directions);
    // The state is tested again on each round because axisMoved may switch states; a second
    // direction then goes to the new one.
    for (int i = 0; i < count && currentState; ++i)
        currentState->axisMoved(actionName(inputCodeForJoystick(joystick, directions[i].direction)),
                                directions[i].magnitude, joystick, directions[i].direction);
}

void Application::onJoyButtonDown(int joystick, int button) {
    KeyRecord empty;
    // No key is involved, so the state gets an all-zero record and has to go by the action name.
    std::memset(&empty, 0, sizeof(empty));
    if (currentState)
        currentState->actionPressed(actionName(inputCodeForJoystick(joystick, button + 4)), empty);
}

void Application::onJoyButtonUp(int joystick, int button) {
    KeyRecord empty;
    std::memset(&empty, 0, sizeof(empty));
    // The offset of 4 must match the one in onJoyButtonDown, or a release would carry a different
    // action name from its press.
    if (currentState)
        currentState->actionReleased(actionName(inputCodeForJoystick(joystick, button + 4)), empty);
}
