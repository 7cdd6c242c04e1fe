#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "audio/AudioSingleton.h"
#include "audio/KickSynth.h"
#include "audio/PolyphonicSynth.h"
#include "util/RandomGenerator.h"

namespace {
using Buffer = std::vector<float>;

std::string testData(const std::string& name) { return std::string(TINDLEBAY_TEST_DATA_DIR) + "/" + name; }

// An engine over tests/audio/engine: a bass patch, defaults for the other three
// (their files are missing), and the one pitch file scale.txt.
std::unique_ptr<AudioSingleton> makeEngine(const std::string& folder = "engine") {
    testing::internal::CaptureStdout();
    auto engine = std::make_unique<AudioSingleton>(testData(folder));
    testing::internal::GetCapturedStdout();
    return engine;
}

Buffer process(AudioSingleton& engine, int frames) {
    Buffer buffer(2 * static_cast<std::size_t>(frames), 0.0f);
    engine.process(buffer.data(), frames);
    return buffer;
}

// Step 1 begins at frame 5512 of the first buffer.
constexpr int stepOneFrame = 5512;

struct LoopCounter : AudioSingleton::Callback {
    std::atomic<int> loops{0};
    void loopStarted() override { ++loops; }
};
} // namespace

TEST(AudioEngine, BuiltWithEmptyTableAndPitchFile) {
    auto engine = makeEngine();
    for (int track = 0; track < 8; ++track)
        for (int step = 0; step < 16; ++step)
            ASSERT_EQ(engine->step(track, step), -1);
    EXPECT_FLOAT_EQ(engine->pitch(0), 110.0f);
    EXPECT_FLOAT_EQ(engine->pitch(1), 123.47f);
    EXPECT_FLOAT_EQ(engine->pitch(7), 220.0f);
    EXPECT_EQ(engine->pitch(8), 0.0f);
    EXPECT_EQ(engine->pitch(-1), 0.0f);

    // Nothing set: silence, and the buffer is added to, never overwritten.
    Buffer buffer(2 * 512, 0.5f);
    engine->process(buffer.data(), 512);
    EXPECT_EQ(buffer, Buffer(2 * 512, 0.5f));
}

TEST(AudioEngine, MissingOrUnsuitablePitchFilesLeaveSilentPitches) {
    for (const char* folder : {"engine-no-txt", "no-such-folder"}) {
        auto engine = makeEngine(folder);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(engine->pitch(i), 0.0f) << folder;
    }
}

TEST(AudioEngine, SetStepToggles) {
    auto engine = makeEngine();
    struct Case {
        int value;
        int expected;
    } sequence[] = {{3, 3}, {3, -1}, {3, 3}, {5, 5}, {-1, -1}, {-1, -1}, {0, 0}};
    for (const Case& c : sequence) {
        engine->setStep(2, 7, c.value);
        EXPECT_EQ(engine->step(2, 7), c.expected) << "after setting " << c.value;
    }
    // Outside the table nothing is written and nothing is read.
    for (auto [track, step] : {std::pair{-1, 0}, {8, 0}, {0, -1}, {0, 16}}) {
        engine->setStep(track, step, 4);
        EXPECT_EQ(engine->step(track, step), -1);
    }
    engine->setStep(0, 0, 2);
    engine->clearSteps();
    for (int track = 0; track < 8; ++track)
        for (int step = 0; step < 16; ++step)
            ASSERT_EQ(engine->step(track, step), -1);
}

TEST(AudioEngine, LoopListenerHearsEveryWrapButNotTheStart) {
    auto engine = makeEngine();
    LoopCounter counter;
    engine->setCallback(&counter);
    process(*engine, 88273); // up to the frame before the first wrap
    EXPECT_EQ(counter.loops, 0);
    process(*engine, 1);
    EXPECT_EQ(counter.loops, 1);
    process(*engine, 88273);
    EXPECT_EQ(counter.loops, 2);
    engine->setCallback(nullptr);
    process(*engine, 88300);
    EXPECT_EQ(counter.loops, 2);
}

// A melodic cell plays pitches[v] on its track's instrument from the step's frame:
// the engine's output equals a lone instrument given the same note.
TEST(AudioEngine, MelodicCellsStartNotesAtTheirStep) {
    auto engine = makeEngine();
    engine->setStep(1, 1, 3); // pad, default sound
    engine->setStep(1, 2, 9); // no such pitch: ignored
    const Buffer mix = process(*engine, 12000);
    EXPECT_EQ(engine->sounding(1), 1);

    PolyphonicSynth pad;
    Buffer expected(2 * 12000, 0.0f);
    pad.noteOn(engine->pitch(3), stepOneFrame);
    pad.render(expected.data(), 12000);
    EXPECT_EQ(mix, expected);
}

TEST(AudioEngine, TracksAtTheSameStepStartTogether) {
    auto engine = makeEngine();
    for (int track = 0; track < 4; ++track)
        engine->setStep(track, 1, track);
    process(*engine, stepOneFrame);
    for (int track = 0; track < 4; ++track)
        EXPECT_EQ(engine->sounding(track), 0);
    process(*engine, 1);
    for (int track = 0; track < 4; ++track)
        EXPECT_EQ(engine->sounding(track), 1) << track;

    // Emptying the cells stops nothing already sounding; the next pass adds nothing.
    engine->clearSteps();
    process(*engine, 20000);
    for (int track = 0; track < 4; ++track)
        EXPECT_EQ(engine->sounding(track), 1) << track;
    process(*engine, 88273);
    for (int track = 0; track < 4; ++track)
        EXPECT_EQ(engine->sounding(track), 0) << track;
}

TEST(AudioEngine, DrumCellParityPicksTheVariant) {
    for (int value : {0, 1, 2, 3}) {
        auto engine = makeEngine();
        engine->setStep(4, 1, value);
        const Buffer mix = process(*engine, 8000);
        EXPECT_TRUE(engine->drumSounding(0));

        KickSynth kick;
        kick.trigger(true, stepOneFrame, value % 2 == 1);
        Buffer expected(2 * 8000, 0.0f);
        kick.render(expected.data(), 8000);
        EXPECT_EQ(mix, expected) << "cell value " << value;
    }
}

TEST(AudioEngine, EveryDrumTrackPlays) {
    auto engine = makeEngine();
    for (int track = 4; track < 8; ++track)
        engine->setStep(track, 1, 0);
    process(*engine, stepOneFrame + 10);
    for (int drum = 0; drum < 4; ++drum)
        EXPECT_TRUE(engine->drumSounding(drum)) << drum;
    EXPECT_FALSE(engine->drumSounding(4));
}

// After setCallback(nullptr) returns, the old listener is never called again, even
// while the audio thread keeps processing: a listener may then be deleted.
TEST(AudioEngine, UnregisteringWaitsForARunningNotification) {
    auto engine = makeEngine();
    struct SlowListener : AudioSingleton::Callback {
        std::atomic<int> calls{0};
        void loopStarted() override {
            ++calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    auto listener = std::make_unique<SlowListener>();
    std::atomic<bool> running{true};
    std::atomic<long> framesDone{0};
    std::thread audio([&] {
        Buffer buffer(2 * 4096);
        while (running) {
            engine->process(buffer.data(), 4096);
            framesDone += 4096;
        }
    });
    engine->setCallback(listener.get());
    while (listener->calls < 3)
        std::this_thread::yield();
    engine->setCallback(nullptr);
    const int callsAtUnregister = listener->calls;
    // However slowly the audio thread runs, it passes step 0 twice more.
    const long unregisteredAt = framesDone;
    while (framesDone < unregisteredAt + 2 * 88300 + 4096)
        std::this_thread::yield();
    EXPECT_EQ(listener->calls, callsAtUnregister);
    running = false;
    audio.join();
}

TEST(AudioEngine, ListenerMayUnregisterItself) {
    auto engine = makeEngine();
    struct OneShot : AudioSingleton::Callback {
        AudioSingleton* engine = nullptr;
        int calls = 0;
        void loopStarted() override {
            ++calls;
            engine->setCallback(nullptr);
        }
    } listener;
    listener.engine = engine.get();
    engine->setCallback(&listener);
    process(*engine, 3 * 88300);
    EXPECT_EQ(listener.calls, 1);
}

TEST(PitchFile, Examples) {
    struct Case {
        const char* file;
        std::array<float, 8> expected;
    } cases[] = {
        {"three-lines.txt", {220, 165, 110, 110, 0, 0, 0, 0}},
        {"three-lines-no-final-lf.txt", {220, 165, 110, 0, 0, 0, 0, 0}},
        {"ten-lines.txt", {50, 100, 150, 200, 250, 300, 350, 400}},
        {"words.txt", {130.8f, 130.8f, 150, 150, 0, 0, 0, 0}},
        {"no-first-number.txt", {0, 100, 100, 0, 0, 0, 0, 0}},
        // Cut at 255 characters, the rest of the line skipped: still one entry.
        {"long-line.txt", {220, 300, 300, 0, 0, 0, 0, 0}},
        {"empty.txt", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"missing.txt", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::array<float, 8> table{};
        AudioSingleton::readPitchFile(testData("pitches/") + c.file, table);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(table[i], c.expected[i]) << c.file << " entry " << i;
    }
}

TEST(AudioEngine, GivenThePitchTableOfAnotherItPlaysTheSameFromTheTopAndDrawsNothing) {
    auto played = makeEngine();
    process(*played, 30000);  // mid-loop, notes sounding
    const std::uint32_t state = RandomGenerator::instance().state();
    AudioSingleton again(testData("engine"), played->pitchTable());
    EXPECT_EQ(RandomGenerator::instance().state(), state);
    EXPECT_EQ(again.pitchTable(), played->pitchTable());

    auto fresh = makeEngine();
    for (AudioSingleton* engine : {&again, fresh.get()}) {
        engine->setStep(0, 1, 2);
        engine->setStep(0, 3, 7);
    }
    EXPECT_EQ(process(again, 30000), process(*fresh, 30000));
}

namespace {
std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every track busy, drums included, so that every synth's arithmetic is heard.
void writeBusyTable(AudioSingleton& engine) {
    for (int step = 0; step < 16; ++step) {
        for (int track = 0; track < 4; ++track)
            if ((step + track) % 3 != 0)
                engine.setStep(track, step, (5 * step + 3 * track) % 8);
        for (int track = 4; track < 8; ++track)
            if ((step + track) % 2 == 0)
                engine.setStep(track, step, step % 3);
    }
}
} // namespace

// The browser's worklet builds its engine from texts handed to it: given what the
// folder holds, it must play the folder's music sample for sample, missing patches
// included (those keep the default sound and print the same line).
TEST(AudioEngine, BuiltFromTextsItPlaysWhatTheFolderPlays) {
    for (const char* folder : {"engine-dense", "engine"}) {
        SCOPED_TRACE(folder);
        testing::internal::CaptureStdout();
        AudioSingleton fromFolder(testData(folder));
        const std::string folderPrinted = testing::internal::GetCapturedStdout();

        AudioSingleton::Sounds sounds;
        for (int k = 0; k < 4; ++k) {
            const std::string path = testData(folder) + "/synthPatches/" + AudioSingleton::patchFiles[k];
            sounds.patches[k] = fileText(path);
            sounds.patchNames[k] = path;
        }
        sounds.pitches = fromFolder.pitchTable();
        const std::uint32_t state = RandomGenerator::instance().state();
        testing::internal::CaptureStdout();
        AudioSingleton fromTexts(sounds);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), folderPrinted);
        EXPECT_EQ(RandomGenerator::instance().state(), state) << "built from texts, it draws nothing";
        EXPECT_EQ(fromTexts.pitchTable(), fromFolder.pitchTable());

        // Two loops and a half in render quanta of the browser's size; the drums' noise
        // draws from the shared generator, started at the same state for both.
        Buffer played[2];
        AudioSingleton* engines[2] = {&fromFolder, &fromTexts};
        for (int e = 0; e < 2; ++e) {
            writeBusyTable(*engines[e]);
            RandomGenerator::instance().setState(12345);
            for (int frames = 0; frames < 220000; frames += 128) {
                const Buffer quantum = process(*engines[e], 128);
                played[e].insert(played[e].end(), quantum.begin(), quantum.end());
            }
        }
        ASSERT_EQ(played[0].size(), played[1].size());
        EXPECT_TRUE(std::memcmp(played[0].data(), played[1].data(), played[0].size() * sizeof(float)) == 0);
        EXPECT_GT(*std::max_element(played[0].begin(), played[0].end()), 0.01f) << "the table plays";
    }
}
