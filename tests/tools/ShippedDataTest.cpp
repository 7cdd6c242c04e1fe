// The patch and pitch files the game ships beside the executable: a hand edit that
// shifts a line or mistypes a pitch would otherwise only be heard, not seen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/PolyphonicSynth.h"

namespace {

// The build supplies this directory as a macro, so the tests read the data in the source tree
// whatever the working directory is.
const std::string data = TINDLEBAY_SOURCE_DATA_DIR;

// Returns an empty list when the file cannot be opened, so a missing file shows up as a wrong line
// count in the callers' size checks.
std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST(ShippedPatches, LoadSilentlyAndSetAllSixteenValuesOfEveryVoice) {
    for (const char* name : {"SeqBass.inl", "SeqPad.inl", "SeqHi.inl", "SeqDuck.inl"}) {
        SCOPED_TRACE(name);
        const std::string path = data + "/synthPatches/" + name;
        const std::vector<std::string> lines = linesOf(path);
        ASSERT_EQ(lines.size(), 42u);
        ASSERT_EQ(lines[41].substr(0, 1), "}") << "the closing line must follow the 16 values";

        PolyphonicSynth synth;
        testing::internal::CaptureStdout();
        synth.load(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        for (int index = 0; index < 16; ++index) {
            const std::string& line = lines[25 + index];
            // Drops the last two characters of the line before parsing. strtof stops at the first
            // character that cannot belong to a number and gives 0 when there is none.
            const float written = std::strtof(line.substr(0, line.size() - 2).c_str(), nullptr);
            // Parameters 3, 4, 8 and 9 act as switches: a written 0.7 must read back as 1, while
            // exactly 0.5 gives 0. The others must come back as the identical float.
            const float expected = index == 3 || index == 4 || index == 8 || index == 9 ? (written > 0.5f ? 1.0f : 0.0f)
                                                                                        : written;
            EXPECT_EQ(synth.voice(0).getParameter(index), expected) << "parameter " << index;
            EXPECT_EQ(synth.voice(31).getParameter(index), expected) << "parameter " << index;
        }
    }
}

// Any layout must sound musical: no two notes of a pitch file may clash a semitone,
// a tritone or a major seventh apart (in any octave), and all eight differ.
TEST(ShippedPitches, EveryFileHoldsEightNotesThatNeverClash) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data + "/pitches")) {
        SCOPED_TRACE(entry.path().filename().string());
        ASSERT_EQ(entry.path().extension(), ".txt") << "every entry is a candidate for the engine's random pick";
        ++files;
        const std::vector<std::string> lines = linesOf(entry.path().string());
        ASSERT_EQ(lines.size(), 8u);
        std::vector<double> hertz;
        for (const std::string& line : lines) {
            char* end = nullptr;
            const double value = std::strtod(line.c_str(), &end);
            // strtod leaves end at the start of the text when it finds no number, which tells an
            // unreadable line from a written 0.
            ASSERT_NE(end, line.c_str()) << "no number on \"" << line << "\"";
            ASSERT_GT(value, 100.0);
            // Halving cancels out in the ratios below, so it affects just the frequencies shown in
            // failure messages.
            hertz.push_back(value * 0.5);
        }
        for (std::size_t a = 0; a < hertz.size(); ++a) {
            for (std::size_t b = a + 1; b < hertz.size(); ++b) {
                // Twelve semitones make a doubling, so 660 against 440 gives 12 * log2(1.5) =
                // 7.02: interval 7, and 0.02 off is within the tolerance of 0.1. A pure 5:4 third
                // gives 3.86 and fails as out of tune.
                const double semitones = std::abs(12.0 * std::log2(hertz[a] / hertz[b]));
                const long interval = std::lround(semitones);
                EXPECT_LT(std::abs(semitones - interval), 0.1) << hertz[a] << " and " << hertz[b] << " are out of tune";
                EXPECT_NE(interval, 0) << hertz[a] << " twice";
                // Folding by octaves makes 13 semitones count as 1 and clash, while a plain octave
                // folds to 0 and passes.
                const long withinOctave = interval % 12;
                EXPECT_TRUE(withinOctave != 1 && withinOctave != 6 && withinOctave != 11)
                    << hertz[a] << " and " << hertz[b] << " clash";
            }
        }
    }
    // An empty folder would run no checks at all and pass without this.
    EXPECT_GE(files, 2);
}

} // namespace
