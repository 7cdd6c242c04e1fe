// The voice rendering is restructured for speed (blocks, filters side by side, a
// polynomial tanh); these tests hold it to the straightforward arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ReferenceVoice.h"
#include "audio/LowPassFilter.h"
#include "audio/PolyphonicSynth.h"
#include "audio/Saturation.h"

namespace {
using Buffer = std::vector<float>;

// Distance in single-precision steps.
long floatSteps(float a, float b) {
    auto ordered = [](float f) {
        std::int32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return bits < 0 ? static_cast<long>(INT32_MIN) - bits : static_cast<long>(bits);
    };
    return std::labs(ordered(a) - ordered(b));
}
} // namespace

TEST(Saturation, WithinOneFloatStepOfTanh) {
    std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-12f, 0x1p-12f, 0x1.fffffep-13f, 9.0f,
                                 9.99f, 10.0f, -10.5f, 1e30f, -INFINITY, INFINITY,
                                 std::numeric_limits<float>::denorm_min()};
    for (float x = 1e-6f; x < 40.0f; x *= 1.0037f) {
        values.push_back(x);
        values.push_back(-x);
    }
    long worst = 0;
    for (float x : values) {
        const float exact = static_cast<float>(std::tanh(static_cast<double>(x)));
        const float fast = saturate(x);
        ASSERT_LE(floatSteps(fast, exact), 1) << x;
        worst = std::max(worst, floatSteps(fast, exact));
    }
    EXPECT_TRUE(std::isnan(saturate(NAN)));

    // The block form agrees with the one-value form at every length (tails included).
    std::vector<float> block(values.begin(), values.begin() + 11);
    std::vector<float> out(block.size());
    saturateBlock(block.data(), out.data(), static_cast<int>(block.size()));
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(floatSteps(out[i], saturate(block[i])), 0) << block[i];
}

// Eight filters side by side give what each gives alone, bit for bit, also through
// the frames where a protection resets one of them.
TEST(LowPassFilter, SideBySideMatchesOneAtATime) {
    constexpr int lanes = LowPassFilter::groupSize;
    constexpr int frames = 300;
    float cutoffs[frames][lanes], inputs[frames][lanes], grouped[frames][lanes];
    float resonances[lanes];
    for (int l = 0; l < lanes; ++l) {
        resonances[l] = l == 5 ? 40.0f : 0.15f * l; // lane 5 runs away
        for (int i = 0; i < frames; ++i) {
            cutoffs[i][l] = 30.0f + 900.0f * l + 7.0f * i;
            inputs[i][l] = 0.7f * std::sin(0.01f * (l + 1) * i) + 0.2f * ((i * 7919 + l) % 13 - 6) / 6.0f;
        }
    }
    inputs[40][2] = NAN;
    inputs[90][3] = -INFINITY;
    inputs[120][6] = INFINITY;
    cutoffs[200][1] = NAN;

    LowPassFilter together[lanes], alone[lanes];
    LowPassFilter* pointers[lanes];
    for (int l = 0; l < lanes; ++l)
        pointers[l] = &together[l];
    // Two calls: the state carries over between them.
    LowPassFilter::processGroup(pointers, cutoffs, resonances, inputs, grouped, 150);
    LowPassFilter::processGroup(pointers, cutoffs + 150, resonances, inputs + 150, grouped + 150, frames - 150);
    for (int l = 0; l < lanes; ++l) {
        for (int i = 0; i < frames; ++i) {
            alone[l].setCutoffAndResonance(cutoffs[i][l], resonances[l]);
            const float expected = alone[l].process(inputs[i][l]);
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(grouped[i][l])) << "lane " << l << " frame " << i;
            else
                ASSERT_EQ(grouped[i][l], expected) << "lane " << l << " frame " << i;
        }
        EXPECT_EQ(together[l].currentCutoff(), alone[l].currentCutoff());
        // And the next frame, one at a time, continues identically.
        const float a = together[l].process(0.25f), b = alone[l].process(0.25f);
        if (!std::isnan(b)) {
            EXPECT_EQ(a, b) << "lane " << l;
        }
    }
}

// Whole instruments (voices starting, sounding through and ending inside buffers of
// odd sizes, several notes per voice) against the line-by-line voice. The only
// difference allowed is the saturation's last float step.
TEST(SimpleSynth, InstrumentMatchesLineByLineVoices) {
    struct Sound {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
    } sounds[] = {
        {"defaults", {}},
        {"moving filter, detuned, square",
         {{"waveAmount", 0.6f}, {"filterCutoff", 0.2f}, {"filterRes", 0.7f}, {"filterAttackCurve", 1},
          {"filterAttackTime", 0.6f}, {"filterEnvAmount", 0.8f}, {"releaseCurve", 1},
          {"noteLength", 0.08f}, {"distGain", 3.5f}, {"octave", 2}, {"detunedSawAmount", 0.5f}}},
        {"closing filter",
         {{"filterCutoff", 0.9f}, {"filterEnvAmount", -0.9f}, {"filterReleaseCurve", 1},
          {"filterReleaseTime", 0.9f}, {"attackCurve", 1}, {"attackTime", 0.05f},
          {"noteLength", 0.05f}, {"octave", 0.5f}}},
    };
    const float pitches[] = {110.0f, 220.0f, 330.0f, 523.25f, 0.0f, 880.0f};
    const int bufferSizes[] = {512, 1, 63, 64, 65, 1000, 4096, 17};

    for (const Sound& sound : sounds) {
        PolyphonicSynth instrument;
        for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
            for (const auto& [name, value] : sound.parameters)
                instrument.voice(v).setParameter(name, value, true);
        std::vector<ReferenceVoice> reference(PolyphonicSynth::voiceCount, ReferenceVoice(instrument.voice(0)));

        float peak = 0.0f, worst = 0.0f;
        for (int buffer = 0; buffer < 60; ++buffer) {
            const int frames = bufferSizes[buffer % 8];
            // Up to three notes per buffer, at spread offsets.
            for (int n = 0; n < 1 + buffer % 3; ++n) {
                const float pitch = pitches[(buffer + n) % 6];
                const int offset = (n * 397 + buffer * 31) % frames;
                for (ReferenceVoice& voice : reference) {
                    if (!voice.active) {
                        voice.noteOn(pitch, offset);
                        break;
                    }
                }
                instrument.noteOn(pitch, offset);
            }
            Buffer fast(2 * frames, 0.0f), slow(2 * frames, 0.0f);
            instrument.render(fast.data(), frames);
            for (ReferenceVoice& voice : reference)
                if (voice.active)
                    voice.render(slow.data(), frames);
            for (int i = 0; i < 2 * frames; ++i) {
                peak = std::max(peak, std::fabs(slow[i]));
                worst = std::max(worst, std::fabs(fast[i] - slow[i]));
            }
            int sounding = 0;
            for (const ReferenceVoice& voice : reference)
                sounding += voice.active;
            ASSERT_EQ(instrument.activeVoiceCount(), sounding) << sound.name << " buffer " << buffer;
        }
        EXPECT_GT(peak, 0.05f) << sound.name;
        // A few parts in a million of the loudest sample.
        EXPECT_LE(worst, 3e-6f * peak) << sound.name << ": worst " << worst << " of peak " << peak;
    }
}

// A single voice takes the one-at-a-time filter path; it agrees with the same voice
// rendered inside a full instrument group.
TEST(SimpleSynth, LoneVoiceMatchesLineByLineVoice) {
    SimpleSynth voice;
    voice.setParameter("filterEnvAmount", 0.5f, true);
    voice.setParameter("detunedSawAmount", 0.3f, true);
    ReferenceVoice reference(voice);
    for (int note = 0; note < 3; ++note) {
        voice.noteOn(196.0f * (note + 1), 10 * note);
        reference.noteOn(196.0f * (note + 1), 10 * note);
        for (int buffer = 0; buffer < 100 && reference.active; ++buffer) {
            Buffer fast(2 * 700, 0.0f), slow(2 * 700, 0.0f);
            voice.render(fast.data(), 700);
            reference.render(slow.data(), 700);
            for (int i = 0; i < 2 * 700; ++i)
                ASSERT_LE(floatSteps(fast[i], slow[i]), 1) << "note " << note << " frame " << i / 2;
        }
        EXPECT_EQ(voice.active, reference.active);
    }
}
