// tindlebay-render: the buffer loop on its own, then the real tool as a player or a
// script would run it.
#include "tools/OfflineRender.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/WavFile.h"
#include "tests/ProgramRun.h"
#include "tests/TemporaryFolder.h"

using testing::ElementsAre;

namespace {

// Asking for 1000 frames with sizes 0, 300, 0, 512 goes through the list and starts it again:
// after 300 and 512 frames, 188 are left, so the second 300 is cut to 188. Zero sizes still reach
// the callback, as calls of no frames, and use up nothing.
TEST(RenderOffline, CallsCycleThroughTheSizesEachOnAClearedBufferAndTheLastIsCut) {
    std::vector<int> calls;
    bool everyBufferCleared = true;
    std::vector<float> rendered;
    const bool ok = renderOffline(
        [&](float* buffer, int frames) {
            calls.push_back(frames);
            for (int i = 0; i < 2 * frames; ++i) {
                // The check has to come before the write. The callback adds instead of assigning,
                // so samples left over from an earlier call would show up here as non-zero and in
                // rendered as 2.0.
                everyBufferCleared = everyBufferCleared && buffer[i] == 0.0f;
                buffer[i] += 1.0f;
            }
        },
        1000, {0, 300, 0, 512}, [&](const float* buffer, int frames) {
            rendered.insert(rendered.end(), buffer, buffer + 2 * frames);
            return true;
        });
    EXPECT_TRUE(ok);
    EXPECT_THAT(calls, ElementsAre(0, 300, 0, 512, 0, 188));
    EXPECT_TRUE(everyBufferCleared);
    // 1000 stereo frames are 2000 floats, each raised from 0 to 1 exactly once, so a lost,
    // repeated or reordered piece changes the length or a value.
    EXPECT_EQ(rendered, std::vector<float>(2000, 1.0f));
}

// A list of zero sizes matters just when frames are wanted: 0 frames with {0} succeeds, while 10
// frames with {0, 0} returns false before the first callback, which is why calls stays 0.
TEST(RenderOffline, NothingWantedMeansNoCallAndOnlyZeroSizesAreRefused) {
    int calls = 0;
    auto count = [&](float*, int) { ++calls; };
    auto ignore = [](const float*, int) { return true; };
    EXPECT_TRUE(renderOffline(count, 0, {512}, ignore));
    EXPECT_TRUE(renderOffline(count, 0, {0}, ignore));
    EXPECT_FALSE(renderOffline(count, 10, {0, 0}, ignore)) << "would never finish";
    EXPECT_EQ(calls, 0);
}

// The third append returns false, so the loop must end after three renders. Running on to the full
// 158,760,000 frames would take 310,079 calls of 512.
TEST(RenderOffline, AnAppendThatFailsStopsTheRendering) {
    int calls = 0;
    int appended = 0;
    const bool ok = renderOffline([&](float*, int) { ++calls; }, 44100 * 3600, {512},
                                  [&](const float*, int) { return ++appended < 3; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 3) << "an hour of music is not rendered into a full disk";
}

// Quoting each argument by itself keeps it one word for the shell, so a path with spaces reaches
// the tool whole.
RunResult runTool(const std::vector<std::string>& args) {
    std::string command = shellQuoted(TINDLEBAY_RENDER_TOOL);
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    return runCommand(command);
}

// Goes from the highest byte down, shifting what it has by 8 each time: 44 AC 00 00 in hex gives
// 0, 0, 172, then 172 * 256 + 68 = 44100. The cast to unsigned char keeps bytes of 0x80 and above
// from being sign-extended over the others. The caller makes sure that at + 3 is inside bytes.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// wav must hold at least the header, since the unsigned subtraction would wrap on a shorter
// string; callers assert the size or the exit status first. The bytes are copied as they are,
// which gives the right floats on a little-endian machine.
std::vector<float> samplesOf(const std::string& wav) {
    std::vector<float> samples((wav.size() - wavHeaderBytes) / 4);
    if (!samples.empty()) // an empty vector's data() may be null
        std::memcpy(samples.data(), wav.data() + wavHeaderBytes, samples.size() * 4);
    return samples;
}

// Bass, pad, hi and duck notes plus every drum, so that the noise drums draw from
// the shared generator.
const char* busySteps =
    "0 -1 2 -1 4 -1 6 -1 7 -1 5 -1 3 -1 1 -1\n"
    "3 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n"
    "-1 5 -1 4 -1 3 -1 2 -1 1 -1 0 -1 7 -1 6\n"
    "-1 -1 -1 -1 2 -1 -1 -1 -1 -1 -1 -1 6 -1 -1 -1\n"
    "0 -1 -1 -1 0 -1 -1 -1 0 -1 -1 -1 0 -1 -1 -1\n"
    "-1 -1 -1 -1 1 -1 -1 -1 -1 -1 -1 -1 0 -1 -1 -1\n"
    "0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 0\n"
    "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 1\n";

class RenderTool : public TemporaryFolder {
protected:
    std::string file(const std::string& name, const std::string& content) {
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is handed to the tool. Binary mode keeps "\r\n" as written, and reusing
        // a name replaces the earlier content.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
};

// Each case runs the tool afresh against the same out path, which must still not exist afterwards.
// The seed 4294967296 is 2^32, one more than 32 bits can hold. The last case passes a valid steps
// file, leaving the missing output folder as the reason to fail.
TEST_F(RenderTool, BadArgumentsGiveOneLineAndAFailingStatus) {
    const std::string busy = file("busy.txt", busySteps);
    const std::string out = path("out.wav");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frames", "100"},
        {"--out"},
        {"--out", out, "--loud"},
        {"--out", out, "extra"},
        {"--out", out, "--frames", "abc"},
        {"--out", out, "--frames", "-1"},
        {"--out", out, "--frames", "12x"},
        {"--out", out, "--frames", "99999999999"},
        {"--out", out, "--seed", "-3"},
        {"--out", out, "--seed", "4294967296"},
        {"--out", out, "--buffer", "512,,64"},
        {"--out", out, "--buffer", "512,"},
        {"--out", out, "--buffer", "0"},
        {"--out", out, "--buffer", "0,0"},
        {"--out", out, "--buffer", "-5"},
        {"--out", out, "--buffer", "99999999"},
        {"--out", out, "--data", path("nowhere")},
        {"--out", out, "--data", folder}, // there, but without patches or pitch files
        {"--out", out, "--steps", path("missing.txt")},
        {"--out", path("no/such/folder/out.wav"), "--steps", busy},
    };
    for (const auto& args : cases) {
        std::string label;
        for (const auto& arg : args)
            label += arg + " ";
        SCOPED_TRACE(label);
        const RunResult result = runTool(args);
        EXPECT_NE(result.status, 0);
        // rfind with position 0 can match nowhere but at the start, so this is a "starts with"
        // check.
        EXPECT_EQ(result.output.rfind("tindlebay-render: ", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(RenderTool, BadStepFilesGiveOneLineAndAFailingStatus) {
    // Sixteen values of two characters, each followed by a space or the newline, make a row of 48
    // characters. The edits below count on that fixed width.
    const std::string row = "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1\n";
    std::string eightRows;
    for (int i = 0; i < 8; ++i)
        eightRows += row;
    std::string melodicEight = eightRows;
    // " 8" is as wide as the "-1" it replaces, so the row keeps its 16 values and just the first
    // is out of range.
    melodicEight.replace(0, 2, " 8");
    std::string drumsLow = eightRows;
    // 7 * 48 = 336 is where the eighth row starts, so its first value becomes -2.
    drumsLow.replace(7 * row.size(), 2, "-2");
    // The cases are cut from the valid rows: substr(row.size()) drops the first row, row.substr(3)
    // drops one "-1 " to leave 15 values, and "0 " in front makes 17 in the first row.
    const struct {
        const char* label;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"seven lines", eightRows.substr(row.size())},
        {"nine lines", eightRows + row},
        {"15 values", row.substr(3) + eightRows.substr(row.size())},
        {"17 values", "0 " + eightRows},
        {"a word", "x" + eightRows.substr(1)},
        {"a fraction", "0.5" + eightRows.substr(2)},
        {"pitch 8", melodicEight},
        {"drum -2", drumsLow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult result = runTool({"--steps", file("steps.txt", c.content), "--out", path("out.wav")});
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.output.rfind("tindlebay-render: steps file", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
    }

    // Trailing empty lines and carriage returns are fine; drums take any hit value.
    std::string windows;
    // Each row loses its "\n" before "\r\n" is added. In row 6, substr(2, 45) also skips the
    // leading "-1", so that the 5 takes its place.
    for (int i = 0; i < 8; ++i)
        windows += (i == 6 ? "5" + row.substr(2, row.size() - 3) : row.substr(0, row.size() - 1)) + "\r\n";
    EXPECT_EQ(runTool({"--steps", file("ok.txt", windows + "\n\n"), "--frames", "10", "--out", path("ok.wav")}).status, 0);
}

TEST_F(RenderTool, WritesAFloatStereoWavOfExactlyTheFramesAskedFor) {
    // Both renders write the same path, the longer one first, so bytes left from the 1000 frames
    // would make the size check for 0 frames fail.
    for (const char* frames : {"1000", "0"}) {
        SCOPED_TRACE(frames);
        const std::string out = path("out.wav");
        const RunResult result =
            runTool({"--seed", "1", "--steps", file("busy.txt", busySteps), "--frames", frames, "--buffer", "0,300",
                     "--out", out});
        ASSERT_EQ(result.status, 0) << result.output;
        const std::string wav = readBytes(out);
        const std::uint32_t count = static_cast<std::uint32_t>(std::stoul(frames));
        // A frame is two 4-byte floats, so 1000 frames add 8000 bytes. This must stop the test on
        // a mismatch, because the checks below read at fixed offsets.
        ASSERT_EQ(wav.size(), wavHeaderBytes + 8u * count);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        // The RIFF size leaves out the 8 bytes of its own tag and size field.
        EXPECT_EQ(le32(wav, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        // 18 is the 16-byte basic format plus the 2-byte extension length, which is read as 0 at
        // offset 36.
        EXPECT_EQ(le32(wav, 16), 18u);
        EXPECT_EQ(le16(wav, 20), 3u) << "IEEE float";
        EXPECT_EQ(le16(wav, 22), 2u);
        EXPECT_EQ(le32(wav, 24), 44100u);
        EXPECT_EQ(le32(wav, 28), 44100u * 8);
        EXPECT_EQ(le16(wav, 32), 8u);
        EXPECT_EQ(le16(wav, 34), 32u);
        EXPECT_EQ(le16(wav, 36), 0u);
        EXPECT_EQ(wav.substr(38, 4), "fact");
        EXPECT_EQ(le32(wav, 42), 4u);
        // The fact chunk counts frames, not single floats, so it is count and not 2 * count.
        EXPECT_EQ(le32(wav, 46), count);
        EXPECT_EQ(wav.substr(50, 4), "data");
        EXPECT_EQ(le32(wav, 54), 8u * count);
        for (float sample : samplesOf(wav))
            ASSERT_TRUE(std::isfinite(sample));
    }
    // The second render replaced the first one's file whole, leaving nothing beside it.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"busy.txt", "out.wav"}));
}

TEST_F(RenderTool, SameSeedStepsAndBuffersGiveTheSameBytes) {
    const std::string steps = file("busy.txt", busySteps);
    auto render = [&](const std::string& name, const std::string& seed, const std::string& buffers) {
        const std::string out = path(name);
        const RunResult result =
            runTool({"--seed", seed, "--steps", steps, "--frames", "60000", "--buffer", buffers, "--out", out});
        EXPECT_EQ(result.status, 0) << result.output;
        return readBytes(out);
    };
    const std::string first = render("a.wav", "12345", "0,333,512,64");
    const std::string second = render("b.wav", "12345", "0,333,512,64");
    // Stops here if the file is short, before samplesOf relies on a complete header.
    ASSERT_EQ(first.size(), wavHeaderBytes + 60000u * 8);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 480,058 bytes or
    // so.
    EXPECT_TRUE(first == second) << "two renders of the same input differ";

    const std::vector<float> samples = samplesOf(first);
    // Two silent files would also be equal, so the match above means something just when there is
    // sound.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](float s) { return s != 0.0f; })) << "silent";
    // The noise drums draw from the generator, so the seed must reach it.
    EXPECT_FALSE(first == render("c.wav", "54321", "0,333,512,64")) << "the seed changed nothing";
}

TEST_F(RenderTool, WithoutStepsTheMusicIsSilent) {
    const std::string out = path("out.wav");
    ASSERT_EQ(runTool({"--frames", "30000", "--buffer", "700", "--out", out}).status, 0);
    const std::vector<float> samples = samplesOf(readBytes(out));
    // all_of is true for an empty vector, so the size, two samples for each of 30000 frames, has
    // to be settled first.
    ASSERT_EQ(samples.size(), 60000u);
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return s == 0.0f; }));
}

} // namespace
