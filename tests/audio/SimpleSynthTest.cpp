/*
 * Checks the synth voice and the two parts it is tested with here, the wavetables and the low-pass
 * filter. The voice tests set parameters by name, start a note with noteOn where sound is needed,
 * and then read state directly or collect samples through the helpers below. Many expected values
 * are worked out by hand from the default parameters, so a changed default or mapping shows up in
 * several tests. Exact comparisons are used where results must match to the bit, tolerances where
 * rounding may differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/LowPassFilter.h"
#include "audio/SimpleSynth.h"
#include "audio/Wavetables.h"

namespace {
using Buffer = std::vector<float>;

// Two floats per frame, left then right. The buffer starts at zero, so frames before a delayed
// note read as exact silence.
Buffer render(SimpleSynth& voice, int frames) {
    Buffer buffer(2 * static_cast<std::size_t>(frames), 0.0f);
    voice.render(buffer.data(), frames);
    return buffer;
}

// Frames from the first audible one until the voice switches itself off.
int noteFrames(SimpleSynth& voice) {
    int frames = 0;
    float frame[2];
    // The cap of 441000 frames lets a voice that never ends fail the test instead of hanging it.
    while (voice.active && frames < 10 * 44100) {
        voice.render(frame, 1);
        // The call in which the voice switches itself off is not counted.
        if (voice.active)
            ++frames;
    }
    return frames;
}
} // namespace

// Default note: 1 second (2 x 0.5), rising for 0.25 x 0.999 s, falling from 0.624875 s.
TEST(SimpleSynth, DefaultNoteEnvelope) {
    SimpleSynth voice;
    const SimpleSynth::EnvelopeTimes t = voice.envelopeTimes();
    EXPECT_FLOAT_EQ(t.total, 1.0f);
    EXPECT_FLOAT_EQ(t.attackEnd, 0.24975f);
    EXPECT_FLOAT_EQ(t.releaseStart, 0.624875f);
    EXPECT_FLOAT_EQ(t.releaseLength, 0.375125f);
    EXPECT_FLOAT_EQ(t.filterAttackEnd, 0.24975f);
    EXPECT_FLOAT_EQ(t.filterReleaseStart, 0.624875f);

    // Concave rise, hold, one minus convex fall.
    EXPECT_FLOAT_EQ(voice.amplitudeAt(t, 0.24975f / 2), 0.75f);
    EXPECT_EQ(voice.amplitudeAt(t, 0.3f), 1.0f);
    EXPECT_EQ(voice.amplitudeAt(t, 0.6f), 1.0f);
    EXPECT_FLOAT_EQ(voice.amplitudeAt(t, 0.624875f + 0.375125f / 2), 0.9f);
    EXPECT_NEAR(voice.amplitudeAt(t, 1.0f), 0.0f, 1e-6);
    // 0.4 lies between the end of the filter attack and the start of its release, so the envelope
    // sits at the full default filterEnvAmount of 0.01.
    EXPECT_FLOAT_EQ(voice.filterEnvelopeAt(t, 0.4f), 0.01f);

    // The curve flags swap the shapes.
    voice.setParameter("attackCurve", 1.0f, true);
    voice.setParameter("releaseCurve", 1.0f, true);
    // Halfway through, the convex curve gives 0.1 and the concave one 0.75. The swapped attack
    // therefore reads 0.1, and the swapped release 1 - 0.75 = 0.25. The times in t stay valid
    // because only the shapes changed.
    EXPECT_FLOAT_EQ(voice.amplitudeAt(t, 0.24975f / 2), 0.1f);
    EXPECT_FLOAT_EQ(voice.amplitudeAt(t, 0.624875f + 0.375125f / 2), 0.25f);

    // Time adds up 1/44100 in single precision, so the note runs 22 frames over 44100.
    voice.noteOn(220.0f, 0);
    EXPECT_TRUE(voice.active);
    EXPECT_EQ(noteFrames(voice), 44122);
    EXPECT_FALSE(voice.active);
}

TEST(SimpleSynth, FrameOffsetDelaysTheNoteByOneLess) {
    SimpleSynth reference;
    reference.noteOn(330.0f, 0);
    const Buffer fromZero = render(reference, 600);
    for (int offset : {0, 1, 100}) {
        SimpleSynth voice;
        voice.noteOn(330.0f, offset);
        const Buffer out = render(voice, 600);
        // Offset 100 leaves frames 0 to 98 silent and starts at frame 99; offsets 0 and 1 both
        // start at frame 0.
        const int begin = offset > 0 ? offset - 1 : 0;
        for (int i = 0; i < begin; ++i)
            ASSERT_EQ(out[2 * i], 0.0f) << "offset " << offset;
        for (int i = begin; i < 600; ++i) {
            // Exact equality holds only if a delayed note begins with the same state as an
            // undelayed one, so waiting frames must not advance its time or phase.
            ASSERT_EQ(out[2 * i], fromZero[2 * (i - begin)]) << "offset " << offset << " frame " << i;
            ASSERT_EQ(out[2 * i + 1], out[2 * i]);
        }
    }
}

// The choice depends on pitch times octave, not pitch alone: 220 x 4 = 880 uses table 2, and 500 x
// 0.25 = 125 uses table 0. The first limit includes 440 itself, while 440.01 already moves to
// table 1. The square table is always seven places after the sawtooth one.
TEST(SimpleSynth, TableChoiceByFrequency) {
    const Wavetables& tables = Wavetables::instance();
    struct Case {
        float pitch, octave;
        int table;
    } cases[] = {{220, 1, 0}, {440, 1, 0}, {440.01f, 1, 1}, {500, 1, 1}, {660, 1, 1},
                 {880, 1, 2}, {1100, 1, 3}, {1320, 1, 4}, {1540, 1, 5}, {2000, 1, 6},
                 {220, 4, 2}, {500, 0.25f, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        SimpleSynth voice;
        voice.setParameter("octave", c.octave, true);
        voice.noteOn(c.pitch, 0);
        EXPECT_EQ(voice.currentFrequency(), c.pitch * c.octave);
        EXPECT_EQ(voice.currentSawTable(), tables.table(c.table)) << c.pitch << " x " << c.octave;
        EXPECT_EQ(voice.currentSquareTable(), tables.table(7 + c.table)) << c.pitch;
    }
}

// The highest tables hold one sawtooth harmonic and two square harmonics (1 and 3).
TEST(Wavetables, HarmonicContent) {
    const Wavetables& tables = Wavetables::instance();
    // A step of 37 shares no factor with 1024, so the 28 points checked fall at varied places in
    // the cycle.
    for (int i = 0; i < 1024; i += 37) {
        const double s = 2.0 * M_PI * i / 1024.0;
        EXPECT_NEAR(tables.table(6)[i], 0.5 * std::sin(s), 2e-6) << i;
        EXPECT_NEAR(tables.table(13)[i], 0.5 * (std::sin(s) + std::sin(3 * s) / 3), 2e-6) << i;
    }
    // Table 0: harmonics 1 to 127 of a sawtooth; at a quarter cycle the partial sum of
    // sin(n pi/2)/n over n < 128 is pi/4 minus a small remainder.
    double partial = 0.0;
    // Even harmonics are zero at a quarter cycle, which leaves 1 - 1/3 + 1/5 and so on up to 127.
    for (int n = 1; n < 128; ++n)
        partial += std::sin(n * M_PI / 2) / n;
    EXPECT_NEAR(tables.table(0)[256], 0.5 * partial, 1e-4);
    EXPECT_EQ(tables.table(0)[0], 0.0f);
    EXPECT_EQ(&Wavetables::instance(), &tables);
}

// Fixes the order of names and defaults, since code that reads parameters by index relies on it.
TEST(SimpleSynth, ParametersByName) {
    SimpleSynth voice;
    const char* names[] = {"waveAmount", "filterCutoff", "filterRes", "filterAttackCurve",
                           "filterReleaseCurve", "filterAttackTime", "filterReleaseTime",
                           "filterEnvAmount", "attackCurve", "releaseCurve", "attackTime",
                           "releaseTime", "noteLength", "distGain", "octave", "detunedSawAmount"};
    const float defaults[] = {0, 0.5f, 0, 0, 0, 0.25f, 0.5f, 0.01f, 0, 0, 0.25f, 0.5f, 0.5f, 1, 1, 0};
    ASSERT_EQ(voice.getParameterCount(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(voice.getParameterName(i), names[i]);
        EXPECT_EQ(voice.getParameter(i), defaults[i]) << names[i];
    }
    // An index outside 0 to 15 gives an empty name, and index 16 gives the value 0.
    EXPECT_EQ(voice.getParameterName(16), "");
    EXPECT_EQ(voice.getParameterName(-1), "");
    EXPECT_EQ(voice.getParameter(16), 0.0f);

    // Unknown or differently cased names change nothing.
    voice.setParameter("WaveAmount", 1.0f, true);
    voice.setParameter("", 1.0f, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(voice.getParameter(i), defaults[i]) << names[i];

    voice.setParameter("waveAmount", 1.0f, true);
    EXPECT_EQ(voice.getParameter(0), 1.0f);
    // Flags are stored as 0 or 1 and switch on only above 0.5, whether the last argument is true
    // or false: exactly 0.5 stays off and 0.51 turns on.
    voice.setParameter("filterAttackCurve", 0.5f, true);
    EXPECT_EQ(voice.getParameter(3), 0.0f);
    voice.setParameter("filterAttackCurve", 0.51f, false);
    EXPECT_EQ(voice.getParameter(3), 1.0f);
}

// With true as the last argument the value is stored as given; with false it is mapped to the
// parameter's own range. For octave the mapping is a stepped choice: values below 0.9 give 4, and
// from 0.9, 1.9, 2.9 and 3.9 on they give 2, 1, 0.5 and 0.25. waveAmount and filterEnvAmount come
// through unchanged either way.
TEST(SimpleSynth, MappedParameters) {
    struct Case {
        const char* name;
        float value;
        float raw;
        float mapped;
    } cases[] = {
        {"filterCutoff", 0.5f, 0.5f, 0.3f}, {"filterCutoff", 1.0f, 1.0f, 1.0f},
        {"noteLength", 1.0f, 1.0f, 1.0f},   {"noteLength", 0.0f, 0.0f, 0.05f},
        {"distGain", 1.0f, 1.0f, 4.0f},     {"distGain", 0.0f, 0.0f, 1.0f},
        {"octave", 0.0f, 0.0f, 4.0f},       {"octave", 0.89f, 0.89f, 4.0f},
        {"octave", 0.9f, 0.9f, 2.0f},       {"octave", 1.9f, 1.9f, 1.0f},
        {"octave", 2.9f, 2.9f, 0.5f},       {"octave", 3.9f, 3.9f, 0.25f},
        {"waveAmount", 0.3f, 0.3f, 0.3f},   {"filterEnvAmount", -0.5f, -0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SimpleSynth voice;
        const int index = SimpleSynth::parameterIndex(c.name);
        voice.setParameter(c.name, c.value, true);
        EXPECT_EQ(voice.getParameter(index), c.raw) << c.name << " " << c.value;
        voice.setParameter(c.name, c.value, false);
        EXPECT_FLOAT_EQ(voice.getParameter(index), c.mapped) << c.name << " " << c.value;
    }
}

// Frequency 0 stands still on one table value; a negative, huge or undefined
// frequency must still only read inside the tables (the values stay finite).
TEST(SimpleSynth, OddPitchesStayInsideTheTables) {
    for (float pitch : {0.0f, -300.0f, 50000.0f, 1e30f, INFINITY, NAN}) {
        SimpleSynth voice;
        voice.noteOn(pitch, 0);
        // At 50000 Hz the phase moves about 1161 entries per frame, more than a whole table of
        // 1024, so taking off one table length per frame would not keep it inside.
        const Buffer out = render(voice, 4096);
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v)) << pitch;
    }
}

TEST(LowPassFilter, CutoffIsRaisedTo50Hz) {
    LowPassFilter filter;
    EXPECT_EQ(filter.currentCutoff(), 440.0);
    EXPECT_EQ(filter.currentResonance(), 0.9);
    filter.setCutoffAndResonance(10.0f, 0.3f);
    EXPECT_EQ(filter.currentCutoff(), 50.0);
    // The resonance is returned as a double, and 0.3f widened to double is not equal to 0.3, hence
    // the comparison in single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(filter.currentResonance()), 0.3f);
    filter.setCutoffAndResonance(-1000.0f, 0.0f);
    EXPECT_EQ(filter.currentCutoff(), 50.0);
    filter.setCutoffAndResonance(50.0f, 0.0f);
    EXPECT_EQ(filter.currentCutoff(), 50.0);
}

TEST(LowPassFilter, PassesLowAndDampsHighFrequencies) {
    // Each frequency gets a new filter, so no state carries over from the previous measurement.
    auto amplitude = [](float frequency) {
        LowPassFilter filter;
        filter.setCutoffAndResonance(1000.0f, 0.0f);
        float peak = 0.0f;
        for (int i = 0; i < 44100; ++i) {
            const float y = filter.process(0.5f * std::sin(2 * M_PI * frequency * i / 44100.0));
            // The first half second is left out so that the filter's settling does not count
            // towards the peak.
            if (i > 22050)
                peak = std::max(peak, std::fabs(y));
        }
        return peak;
    };
    // The input peaks at 0.5. With the cutoff at 1000, a 100 Hz tone must keep over four fifths of
    // that and an 8000 Hz tone less than a fiftieth.
    EXPECT_GT(amplitude(100.0f), 0.4f);
    EXPECT_LT(amplitude(8000.0f), 0.01f);
}

// Infinite or undefined input, or a resonance that makes the filter run away, resets
// its state: it is never left producing non-finite values for more than two frames
// (a runaway filter keeps blowing up and recovering).
TEST(LowPassFilter, ProtectsItselfFromRunaways) {
    // The bad value replaces a single frame, number 1000. In the last case it is an ordinary 0, so
    // any trouble there comes from the resonance of 40 alone.
    struct Case {
        const char* name;
        float resonance;
        float badInput;
    } cases[] = {{"NaN input", 0.5f, NAN},
                 {"+inf input", 0.5f, INFINITY},
                 {"-inf input", 0.5f, -INFINITY},
                 {"runaway resonance", 40.0f, 0.0f}};
    for (const Case& c : cases) {
        LowPassFilter filter;
        filter.setCutoffAndResonance(2000.0f, c.resonance);
        int badRun = 0, longestBadRun = 0, finiteFrames = 0;
        for (int i = 0; i < 20000; ++i) {
            const float input = i == 1000 ? c.badInput : 0.8f * std::sin(i * 0.05f);
            const float y = filter.process(input);
            // Counts non-finite frames in a row; one finite frame sets the run back to zero.
            badRun = std::isfinite(y) ? 0 : badRun + 1;
            finiteFrames += std::isfinite(y) ? 1 : 0;
            longestBadRun = std::max(longestBadRun, badRun);
        }
        EXPECT_LE(longestBadRun, 2) << c.name;
        // At moderate resonance at most two of the 20000 frames may be lost. The runaway case may
        // lose more in total, as long as no run exceeds two.
        if (c.resonance < 1.0f) {
            EXPECT_GE(finiteFrames, 19998) << c.name;
        }
        // And after the trouble it filters ordinary input again.
        const float settled = filter.process(0.1f);
        EXPECT_TRUE(std::isfinite(settled)) << c.name;
    }
}
