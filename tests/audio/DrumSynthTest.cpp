/*
 * Checks the four drum synths through one cycle: a trigger with a start offset and a variant flag,
 * then rendering into interleaved stereo buffers until the level runs out and the drum switches
 * itself off. Expected lengths and first samples are worked out here from the per-frame fall of
 * the level and the envelope curves. The noise drums draw from one process-wide random generator,
 * so tests that depend on its values, or want repeatable noise, set its state before rendering.
 * Later tests cover retriggering, offsets outside the buffer and hits that end or are stopped
 * partway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "audio/ClapSynth.h"
#include "audio/CrashSynth.h"
#include "audio/EnvelopeCurves.h"
#include "audio/HatSynth.h"
#include "audio/KickSynth.h"
#include "util/RandomGenerator.h"

namespace {
using Buffer = std::vector<float>;

// Starts from silence, so the result holds just what the drum contributed. Frame i sits at indices
// 2 * i and 2 * i + 1.
Buffer render(Synthesizer& drum, int frames) {
    Buffer buffer(2 * static_cast<std::size_t>(frames), 0.0f);
    drum.render(buffer.data(), frames);
    return buffer;
}

// Frames a hit lasts: rendered one frame at a time until it switches itself off.
int hitLength(Synthesizer& drum, bool variant) {
    // The frame in which the drum switches off is not counted. A level falling by 8/44100 is still
    // about 0.00009 after 5512 frames and drops below zero in the next, which gives 5512. The cap
    // of 100000 keeps a drum that never ends from hanging the test.
    drum.trigger(true, 0, variant);
    int frames = 0;
    float frame[2];
    while (drum.isActive() && frames < 100000) {
        drum.render(frame, 1);
        if (drum.isActive())
            ++frames;
    }
    return frames;
}

// Holds a factory instead of a drum, so each use starts with a fresh instance and no state from an
// earlier hit.
struct DrumCase {
    const char* name;
    std::function<std::unique_ptr<Synthesizer>()> make;
};
// HitLengths picks entries by index, so the order kick, clap, hat, crash has to stay.
const DrumCase allDrums[] = {
    {"kick", [] { return std::make_unique<KickSynth>(); }},
    {"clap", [] { return std::make_unique<ClapSynth>(); }},
    {"hat", [] { return std::make_unique<HatSynth>(); }},
    {"crash", [] { return std::make_unique<CrashSynth>(); }},
};
} // namespace

// Both curves keep 0 and 1 exactly and bend in opposite directions between them: at 0.5 the convex
// one gives 0.5 / (9 - 4) = 0.1 and the concave one 1.5 / (1 + 1) = 0.75. The loop compares them
// with the same formulas in double precision.
TEST(EnvelopeCurves, EndPointsAndMiddle) {
    EXPECT_EQ(convexCurve(0.0f), 0.0f);
    EXPECT_EQ(convexCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(convexCurve(0.5f), 0.1f);
    EXPECT_EQ(concaveCurve(0.0f), 0.0f);
    EXPECT_EQ(concaveCurve(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(concaveCurve(0.5f), 0.75f);
    for (float x = 0.05f; x < 1.0f; x += 0.05f) {
        EXPECT_NEAR(convexCurve(x), x / (9.0 - 8.0 * x), 1e-7);
        EXPECT_NEAR(concaveCurve(x), 3.0 * x / (2.0 * x + 1.0), 1e-6);
    }
}

// Lengths in frames of single-precision levels falling by 8/44100 (kick, clap, hat)
// and 3/44100 (crash). The clap adds its bursts: 138 + 207 + 276 + 345 frames before
// the full decay for the plain hit, the last two only for the variant.
TEST(DrumSynth, HitLengths) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Synthesizer>()> make;
        bool variant;
        int frames;
    } cases[] = {
        {"kick", allDrums[0].make, false, 5512},  {"kick variant", allDrums[0].make, true, 5512},
        {"clap", allDrums[1].make, false, 6478},  {"clap variant", allDrums[1].make, true, 6133},
        {"hat", allDrums[2].make, false, 5512},   {"hat variant", allDrums[2].make, true, 5512},
        {"crash", allDrums[3].make, false, 22047}, {"crash variant", allDrums[3].make, true, 14701},
    };
    RandomGenerator::instance().setState(7);
    for (const Case& c : cases) {
        auto drum = c.make();
        EXPECT_FALSE(drum->isActive()) << c.name;
        EXPECT_EQ(hitLength(*drum, c.variant), c.frames) << c.name;
    }
    // Ties the clap's lengths to the kick's decay: 966 frames of bursts for the plain hit, 621 for
    // the variant.
    EXPECT_EQ(6478 - 5512, 138 + 207 + 276 + 345);
    EXPECT_EQ(6133 - 5512, 276 + 345);
}

TEST(DrumSynth, KickFirstSamplesFollowTheOscillator) {
    KickSynth kick;
    kick.trigger(true, 0, false);
    const Buffer out = render(kick, 2);
    const double coefficient = 2.0f * static_cast<float>(std::sin(0.01046003494411707));
    // The level has already fallen one step when frame 0 is shaped, so the expected sample uses 1
    // - 8/44100 and not 1.
    const float level = 1.0f - 8.0f / 44100.0f;
    // Frame 0: x stays 1, y becomes the coefficient.
    const double expected = std::tanh(coefficient * 3.1415927 * 0.33) * concaveCurve(level);
    EXPECT_NEAR(out[0], expected, 1e-7);
    // Left and right of frame 0 carry the same sample.
    EXPECT_EQ(out[0], out[1]);

    // The variant starts lower: a smaller first step of the oscillator.
    KickSynth variant;
    variant.trigger(true, 0, true);
    const Buffer low = render(variant, 1);
    const double lowCoefficient = 2.0f * static_cast<float>(std::sin(0.007836172357201576));
    EXPECT_NEAR(low[0], std::tanh(lowCoefficient * 3.1415927 * 0.33) * concaveCurve(level), 1e-7);
}

// Each hat frame is the difference between its own random draw and the previous one, with 0 before
// the first. Starting from state 1000, two frames use the draws of states 1001 and 1002. The final
// state shows that triggering draws nothing and that a frame draws once, not once per channel.
TEST(DrumSynth, NoiseDrumsDrawFromTheSharedGenerator) {
    RandomGenerator::instance().setState(1000);
    HatSynth hat;
    hat.trigger(true, 0, false);
    const Buffer out = render(hat, 2);
    const float level1 = 1.0f - 8.0f / 44100.0f;
    const float level2 = level1 - 8.0f / 44100.0f;
    const float u1 = RandomGenerator::unitFromState(1001);
    const float u2 = RandomGenerator::unitFromState(1002);
    EXPECT_NEAR(out[0], u1 * convexCurve(level1) * 0.33f, 1e-7);
    EXPECT_NEAR(out[2], (u2 - u1) * convexCurve(level2) * 0.33f, 1e-7);
    EXPECT_EQ(RandomGenerator::instance().state(), 1002u);
}

TEST(DrumSynth, ClapIsNeverNegative) {
    RandomGenerator::instance().setState(99);
    for (bool variant : {false, true}) {
        ClapSynth clap;
        clap.trigger(true, 0, variant);
        // 7000 frames outlast both claps (6478 and 6133), so bursts, decay and the silence after
        // them are all covered.
        const Buffer out = render(clap, 7000);
        for (float v : out)
            ASSERT_GE(v, 0.0f);
    }
}

TEST(DrumSynth, TriggerOffsetLeavesEarlierFramesAlone) {
    for (const DrumCase& c : allDrums) {
        RandomGenerator::instance().setState(5);
        auto drum = c.make();
        drum->trigger(true, 0, false);
        render(*drum, 300); // still sounding
        // The first hit is still sounding here. Retriggering cuts it off at once, so the 100
        // frames before the new start are silent instead of carrying its tail.
        drum->trigger(true, 100, false);
        const Buffer out = render(*drum, 256);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(out[2 * i], 0.0f) << c.name << " frame " << i;
        bool sounds = false;
        for (int i = 100; i < 256; ++i)
            sounds = sounds || out[2 * i] != 0.0f;
        EXPECT_TRUE(sounds) << c.name;
        // The next buffer starts at its frame 0.
        const Buffer next = render(*drum, 4);
        // The offset counts for one buffer; if it were applied again, this frame would be silent.
        EXPECT_NE(next[0], 0.0f) << c.name;
    }
}

// An offset equal to the buffer length leaves the whole buffer silent and carries over as 64 - 64
// = 0, so the second buffer must equal a fresh hit sample for sample.
TEST(DrumSynth, StartFrameBeyondTheBufferWaitsForTheNextOne) {
    KickSynth kick;
    kick.trigger(true, 64, false);
    const Buffer first = render(kick, 64);
    for (float v : first)
        ASSERT_EQ(v, 0.0f);
    KickSynth fresh;
    fresh.trigger(true, 0, false);
    EXPECT_EQ(render(kick, 16), render(fresh, 16));
}

TEST(DrumSynth, HitEndingMidBufferAddsNothingAfterwards) {
    KickSynth kick;
    kick.trigger(true, 0, false);
    // Filling with 0.25 instead of 0 shows whether frames after the end are left untouched or
    // overwritten with silence. Frame 5511 is the last that sounds.
    Buffer out(2 * 6000, 0.25f);
    kick.render(out.data(), 6000);
    EXPECT_FALSE(kick.isActive());
    for (int i = 5512; i < 6000; ++i)
        ASSERT_EQ(out[2 * i], 0.25f) << i;
    EXPECT_NE(out[2 * 5511], 0.25f);
}

// Switching off only clears the flag: a hit rendered on afterwards carries on where
// it stopped instead of starting over.
TEST(DrumSynth, TriggerOffKeepsTheHitsState) {
    KickSynth stopped, whole;
    stopped.trigger(true, 0, false);
    whole.trigger(true, 0, false);
    const Buffer first = render(stopped, 100);
    stopped.trigger(false, 0, false);
    EXPECT_FALSE(stopped.isActive());
    // Rendering does not look at the active flag, so a caller that wants silence after switching
    // off has to check isActive() itself.
    const Buffer rest = render(stopped, 100);
    const Buffer reference = render(whole, 200);
    EXPECT_EQ(Buffer(reference.begin(), reference.begin() + 200), first);
    EXPECT_EQ(Buffer(reference.begin() + 200, reference.end()), rest);
}

TEST(DrumSynth, NegativeOffsetStartsAtFrameZero) {
    for (const DrumCase& c : allDrums) {
        auto drum = c.make();
        drum->trigger(true, -40, false);
        // The 40 frames ahead of the buffer act as a guard: an offset of -40 used unclamped would
        // write from guarded[0] on.
        Buffer guarded(2 * 40 + 2 * 8, 0.0f);
        drum->render(guarded.data() + 2 * 40, 8);
        for (int i = 0; i < 2 * 40; ++i)
            ASSERT_EQ(guarded[i], 0.0f) << c.name << " wrote before the buffer";
        EXPECT_NE(guarded[2 * 40 + 2], 0.0f) << c.name;
    }
}
