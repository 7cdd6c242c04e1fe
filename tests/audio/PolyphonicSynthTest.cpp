/*
 * Checks how a patch file reaches the voices of the polyphonic instrument and how notes are shared
 * out among them. Loading sets the same sixteen parameters on every voice and reports problems on
 * standard output, so the patch tests compare both the printed text and the stored values. The
 * note tests start notes, render to let time pass, and then look at which voices are active and at
 * what frequency.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/PolyphonicSynth.h"

namespace {
std::string patch(const std::string& name) {
    return std::string(TINDLEBAY_TEST_DATA_DIR) + "/patches/" + name;
}

// Indexed as getParameter() counts. Any parameter a patch does not set has to keep its value from
// this table.
const float defaults[16] = {0, 0.5f, 0, 0, 0, 0.25f, 0.5f, 0.01f, 0, 0, 0.25f, 0.5f, 0.5f, 1, 1, 0};
// The values of patches/full.inl, as the voices store them (flags as 0 or 1).
const float fullPatch[16] = {0.75f, 0.3f, 0.2f, 1, 1, 0.1f, 0.4f, -0.5f,
                             1, 0, 0.05f, 0.9f, 0.25f, 2.5f, 0.5f, 0.125f};

// Loads a patch into a fresh instrument and returns what was printed.
std::string loadPrinting(PolyphonicSynth& synth, const std::string& path) {
    // Capturing has to begin before the load, or its messages would escape the comparison. An
    // empty result means the patch was accepted without complaint.
    testing::internal::CaptureStdout();
    synth.load(path);
    return testing::internal::GetCapturedStdout();
}

// A failed ASSERT leaves this helper but not the calling test, which goes on with its next case.
void expectAllVoices(PolyphonicSynth& synth, const float (&expected)[16], const std::string& what) {
    for (int v = 0; v < PolyphonicSynth::voiceCount; ++v)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(synth.voice(v).getParameter(i), expected[i])
                << what << ": voice " << v << " " << synth.voice(v).getParameterName(i);
}

// Drops the samples; callers need just the passage of time that ends notes.
void render(PolyphonicSynth& synth, int frames) {
    std::vector<float> buffer(2 * static_cast<std::size_t>(frames), 0.0f);
    synth.render(buffer.data(), frames);
}
} // namespace

TEST(PatchFile, WellFormedPatchSetsEveryVoice) {
    for (const char* file : {"full.inl", "full-crlf.inl", "extra-values.inl"}) {
        PolyphonicSynth synth;
        EXPECT_EQ(loadPrinting(synth, patch(file)), "") << file;
        expectAllVoices(synth, fullPatch, file);
    }
}

TEST(PatchFile, PartialPatchesKeepTheRest) {
    {
        // "0.7525" loses its last two digits; "none," holds no number and repeats 0.75.
        PolyphonicSynth synth;
        EXPECT_EQ(loadPrinting(synth, patch("two-values.inl")), "");
        // Begins as a copy of the defaults, so the fourteen parameters the file does not reach are
        // checked as well.
        float expected[16];
        std::copy(std::begin(defaults), std::end(defaults), expected);
        expected[0] = 0.75f;
        expected[1] = 0.75f;
        expectAllVoices(synth, expected, "two-values");
    }
    {
        // The list never closes: the three values read stay set.
        PolyphonicSynth synth;
        EXPECT_EQ(loadPrinting(synth, patch("unclosed.inl")), "");
        float expected[16];
        std::copy(std::begin(defaults), std::end(defaults), expected);
        // The first three values, 0.75, 0.3 and 0.2, replace defaults; the other thirteen stay.
        std::copy(fullPatch, fullPatch + 3, expected);
        expectAllVoices(synth, expected, "unclosed");
    }
}

TEST(PatchFile, UnusablePatchesLeaveDefaults) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"count15.inl",
         "PolyphonicSynth: Number of parameters in file does not match synth's number of "
         "parameters.\n"},
        {"short.inl", "PolyphonicSynth: Could not read the parameter count in patch file: "},
        {"short-count-line.inl", "PolyphonicSynth: Could not read the parameter count in patch file: "},
        {"missing.inl", "PolyphonicSynth: Could not open patch file: "},
    };
    for (const Case& c : cases) {
        PolyphonicSynth synth;
        const std::string printed = loadPrinting(synth, patch(c.file));
        // Compares the start of the output, since some messages continue with text not listed in
        // the table. The newline count then makes sure that one complaint is printed and no second
        // one follows.
        EXPECT_EQ(printed.rfind(c.message, 0), 0u) << c.file << ": " << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << c.file;
        expectAllVoices(synth, defaults, c.file);
    }
}

TEST(PolyphonicSynth, ThirtyThirdNoteIsDropped) {
    PolyphonicSynth synth;
    for (int i = 0; i < 33; ++i)
        synth.noteOn(220.0f + i, 0);
    EXPECT_EQ(synth.activeVoiceCount(), 32);
    // Voices fill in index order. Had the 33rd note, at 252, taken over a sounding voice, one of
    // these frequencies would differ.
    for (int v = 0; v < 32; ++v)
        EXPECT_EQ(synth.voice(v).currentFrequency(), 220.0f + v);

    // All 32 play on to their end (1 second by default) and then free their voices.
    render(synth, 1000);
    EXPECT_EQ(synth.activeVoiceCount(), 32);
    // Together with the 1000 frames before, this makes 45100, past the 44100 of a one-second note.
    render(synth, 44100);
    EXPECT_EQ(synth.activeVoiceCount(), 0);
}

TEST(PolyphonicSynth, NewNoteTakesTheFirstIdleVoice) {
    PolyphonicSynth synth;
    // Shortens voice 1 alone, before its note starts, so it falls idle between two voices that
    // still sound.
    synth.voice(1).setParameter("noteLength", 0.01f, true);
    synth.noteOn(100.0f, 0);
    synth.noteOn(200.0f, 0);
    synth.noteOn(300.0f, 0);
    render(synth, 2000); // voice 1 has finished, 0 and 2 still sound
    ASSERT_FALSE(synth.voice(1).active);
    ASSERT_TRUE(synth.voice(0).active && synth.voice(2).active);
    synth.noteOn(400.0f, 0);
    EXPECT_TRUE(synth.voice(1).active);
    EXPECT_EQ(synth.voice(1).currentFrequency(), 400.0f);
    // The gap at voice 1 is filled before voice 3, which has not played yet: the search begins at
    // the lowest index, not after the voice used last.
    EXPECT_FALSE(synth.voice(3).active);
}
