/*
 * Checks how the time spent in audio callbacks is measured and how it reaches the statistics file.
 * The first two tests feed AudioTiming made-up durations, so its totals and maxima can be worked
 * out by hand. The others build a real application, call processAudio themselves and, in one test,
 * run the main loop until a state ends it and read the file back. TINDLEBAY_STATS has to be set or
 * cleared before the application is built, because its constructor already acts on it.
 */
#include "app/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameStates.h"

namespace {

using Timing = Application::AudioTiming;

// The arguments of record are the frames, the wall-clock and the processor time in nanoseconds,
// and the sample rate. The wall-clock times of 12 and 11 ms exceed the 10 ms buffer, giving two
// overruns, but only 10.5 ms of processor time does, giving one.
TEST(AudioTiming, CountsCallbacksFramesAndOverrunsAndResetsTheMaximaWhenTaken) {
    Timing timing;
    // 441 frames at 44100 Hz last 10 ms.
    timing.record(441, 2'000'000, 1'000'000, 44100.0);  // 0.2 of its buffer
    timing.record(441, 12'000'000, 3'000'000, 44100.0); // preempted: outlasts it on the wall clock only
    timing.record(441, 11'000'000, 10'500'000, 44100.0); // the engine's own overrun
    timing.record(441, 5'000'000, 4'000'000, 44100.0);
    EXPECT_EQ(timing.callbacks(), 4u);
    // Four buffers of 441 frames each.
    EXPECT_EQ(timing.frames(), 1764u);
    EXPECT_EQ(timing.overruns(), 2u);
    EXPECT_EQ(timing.cpuOverruns(), 1u);
    EXPECT_EQ(timing.takeLongest(), 12'000'000u);
    // Load is time over buffer duration: 12 / 10 = 1.2 on the wall clock, 10.5 / 10 = 1.05 in
    // processor time. The two maxima come from different callbacks.
    EXPECT_NEAR(timing.takeWorstLoad(), 1.2, 1e-6);
    EXPECT_NEAR(timing.takeWorstCpuLoad(), 1.05, 1e-6);

    // Maxima start again from the next callback; the totals do not.
    EXPECT_EQ(timing.takeLongest(), 0u);
    EXPECT_EQ(timing.takeWorstLoad(), 0.0);
    EXPECT_EQ(timing.takeWorstCpuLoad(), 0.0);
    // 882 frames last 20 ms, so 1 ms is a load of 0.05 and 0.5 ms one of 0.025. These are far
    // below the earlier maxima and would be hidden if taking had not reset them.
    timing.record(882, 1'000'000, 500'000, 44100.0);
    EXPECT_EQ(timing.takeLongest(), 1'000'000u);
    EXPECT_NEAR(timing.takeWorstLoad(), 0.05, 1e-6);
    EXPECT_NEAR(timing.takeWorstCpuLoad(), 0.025, 1e-6);
    EXPECT_EQ(timing.callbacks(), 5u);
    EXPECT_EQ(timing.frames(), 2646u);
    EXPECT_EQ(timing.overruns(), 2u);
    EXPECT_EQ(timing.cpuOverruns(), 1u);
}

TEST(AudioTiming, BufferDurationFollowsTheDeviceRateAndEmptyBuffersNeverOverrun) {
    // The one time is passed as both wall-clock and processor time, so one expected load and one
    // overrun count serve both sets of counters.
    struct Case {
        unsigned long frames;
        std::uint64_t nanoseconds;
        double rate;
        double load;
        std::uint64_t overruns;
    };
    const Case cases[] = {
        {480, 9'000'000, 48000.0, 0.9, 0}, // 10 ms at 48 kHz
        {480, 10'500'000, 48000.0, 1.05, 1},
        {441, 10'000'000, 44100.0, 1.0, 0}, // exactly its duration is no overrun
        {0, 3'000'000, 44100.0, 0.0, 0},    // no duration to compare with
        {256, 3'000'000, 0.0, 0.0, 0},      // no rate known
    };
    for (const Case& c : cases) {
        // A new object for each row, so counts do not carry over.
        Timing timing;
        timing.record(c.frames, c.nanoseconds, c.nanoseconds, c.rate);
        EXPECT_NEAR(timing.takeWorstLoad(), c.load, 1e-6) << c.frames << " frames at " << c.rate;
        EXPECT_NEAR(timing.takeWorstCpuLoad(), c.load, 1e-6) << c.frames << " frames at " << c.rate;
        EXPECT_EQ(timing.overruns(), c.overruns) << c.frames << " frames at " << c.rate;
        EXPECT_EQ(timing.cpuOverruns(), c.overruns) << c.frames << " frames at " << c.rate;
        // The longest time is kept even when no load can be worked out, as for the row without
        // frames.
        EXPECT_EQ(timing.takeLongest(), c.nanoseconds);
        EXPECT_EQ(timing.callbacks(), 1u);
    }
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers pass
    // literals.
    ScopedEnv(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
    // Removes the variable and does not bring back a value it had before.
    ~ScopedEnv() { unsetenv(name); }

private:
    const char* name;
};

// Quits once the game has run a little longer than a second, so a per-second line is due.
class QuitAfterTicks : public GameState {
public:
    QuitAfterTicks(Application* application, std::uint32_t ticks)
        : GameState(application), until(SDL_GetTicks() + ticks) {}
    // The time is looked at once per drawn frame, so the game ends on the first frame at or after
    // the limit, not exactly on it.
    void draw(Drawer&) override {
        if (SDL_GetTicks() >= until)
            quit();
    }
    std::string name() override { return "QuitAfterTicks"; }

private:
    // A point on SDL's tick clock, fixed at construction: the waiting time runs from there and not
    // from the first frame.
    std::uint32_t until;
};

// Builds the application in a small window with its start-up output captured, and hands that text
// over if the caller asks for it.
std::unique_ptr<Application> quietApplication(std::string* output = nullptr) {
    testing::internal::CaptureStdout();
    auto application =
        std::make_unique<Application>(std::vector<std::string>{"-win", "-w", "320", "-h", "200", "-ns"}, gameStates());
    const std::string printed = testing::internal::GetCapturedStdout();
    if (output)
        *output = printed;
    return application;
}

// A file that cannot be opened gives an empty list, which the caller's check on the number of
// lines turns into a failure.
std::vector<std::string> linesOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(StatisticsFile, HeaderThenOneLinePerSecondAndAFinalOneWithTheAudioTotals) {
    const std::filesystem::path path = std::filesystem::path(TINDLEBAY_BUILD_DIR) / "test-stats.txt";
    // A file left by an interrupted run must not be taken for this run's output.
    std::filesystem::remove(path);
    {
        ScopedEnv stats("TINDLEBAY_STATS", path.string());
        auto application = quietApplication();
        ASSERT_NE(application->audioTiming(), nullptr);
        // 512 frames of two samples each; three such buffers make the 1536 audio frames expected
        // in every line.
        float buffer[2 * 512];
        for (int i = 0; i < 3; ++i)
            application->processAudio(nullptr, buffer, 512);
        // At 1300 ms one whole second has passed, so a per-second line is written before the final
        // one.
        application->replaceState(std::make_unique<QuitAfterTicks>(application.get(), 1300));
        application->run();

        // Read while the application still exists, so every line must have reached the file by the
        // time run returns.
        const std::vector<std::string> lines = linesOf(path);
        ASSERT_GE(lines.size(), 3u); // header, at least one per-second line, the final line
        EXPECT_EQ(lines[0], "# seconds frames callbacks audioFrames maxEngineUs maxLoad overruns maxCpuLoad cpuOverruns");
        double previousSeconds = 0.0;
        unsigned long previousFrames = 0;
        double longestSeen = 0.0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::istringstream fields(lines[i]);
            double seconds = 0, maxEngineUs = 0, maxLoad = 0, maxCpuLoad = 0;
            unsigned long frames = 0, callbacks = 0, audioFrames = 0, overruns = 0, cpuOverruns = 0;
            ASSERT_TRUE(fields >> seconds >> frames >> callbacks >> audioFrames >> maxEngineUs >> maxLoad >> overruns >>
                        maxCpuLoad >> cpuOverruns)
                << lines[i];
            std::string extra;
            EXPECT_FALSE(fields >> extra) << "more than nine fields: " << lines[i];
            EXPECT_GE(seconds, previousSeconds);
            EXPECT_GE(frames, previousFrames);
            // The callbacks all happened before run, so the totals are the same in each line.
            EXPECT_EQ(callbacks, 3u);
            EXPECT_EQ(audioFrames, 1536u);
            EXPECT_LE(overruns, 3u);
            // Processor time does not exceed wall-clock time, so a callback that overruns in the
            // former also does in the latter.
            EXPECT_LE(cpuOverruns, overruns);
            // The maxima belong to the line after the callbacks only.
            if (i > 1) {
                EXPECT_EQ(maxEngineUs, 0.0) << lines[i];
                EXPECT_EQ(maxLoad, 0.0) << lines[i];
                EXPECT_EQ(maxCpuLoad, 0.0) << lines[i];
            }
            // Gathered over all lines to show that a maximum was written at all.
            longestSeen = std::max(longestSeen, maxEngineUs);
            previousSeconds = seconds;
            previousFrames = frames;
        }
        EXPECT_GT(longestSeen, 0.0);
        // After the loop this holds the final line's value, which must count every frame up to the
        // end.
        EXPECT_EQ(previousFrames, application->frameCount());
        EXPECT_GT(previousFrames, 0u);
    }
    // Outside the inner scope, so the application is gone and the variable cleared before the file
    // is deleted.
    std::filesystem::remove(path);
}

TEST(StatisticsFile, UnopenableFileIsOneLineAndNoMeasuring) {
    // Opening a file for writing does not create missing folders, so this path cannot be opened.
    const std::string path = std::string(TINDLEBAY_BUILD_DIR) + "/no-such-folder/stats.txt";
    ScopedEnv stats("TINDLEBAY_STATS", path);
    std::string output;
    auto application = quietApplication(&output);
    EXPECT_NE(output.find("Application: Could not open statistics file: " + path + "\n"), std::string::npos)
        << output;
    EXPECT_EQ(application->audioTiming(), nullptr);
    float buffer[2 * 64];
    // Audio must still be processed when there is no timing object to record into.
    application->processAudio(nullptr, buffer, 64);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(StatisticsFile, WithoutTheVariableNothingIsMeasured) {
    // Clears a value the test program may have been started with.
    unsetenv("TINDLEBAY_STATS");
    std::string output;
    auto application = quietApplication(&output);
    EXPECT_EQ(application->audioTiming(), nullptr);
    EXPECT_EQ(output.find("statistics"), std::string::npos);
}

} // namespace
