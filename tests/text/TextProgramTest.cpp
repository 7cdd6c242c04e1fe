// The real tindlebay-text, run as a player's script would run it: standard input
// from a file, with and without a sound device, and its kept music.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TextTestSupport.h"
#include "audio/SequencerCursor.h"
#include "audio/WavFile.h"
#include "tests/ProgramRun.h"

namespace {

/// Runs command (a shell line) and collects its standard output; standard error
/// (ALSA's own noise) goes nowhere.
RunResult run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }

class TextProgram : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tindlebay-text-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    /// Writes lines as a script file, each ended by a line break (the last one
    /// only when endLast is set).
    std::string script(const std::vector<std::string>& lines, bool endLast = true) const {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += lines[i] + (i + 1 < lines.size() || endLast ? "\n" : "");
        const std::string file = path("script.txt");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    /// tindlebay-text with args, standard input from file, in env.
    RunResult text(const std::string& args, const std::string& input, const std::string& env = "") const {
        return run(env + " " + shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " " + args + " < " + shellQuoted(input));
    }

    /// A home folder whose ALSA default device takes the samples and throws them away.
    std::string nullDeviceHome() const {
        const std::string home = path("home");
        std::filesystem::create_directories(home);
        std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
        return home;
    }

    std::string folder;
};

} // namespace

TEST_F(TextProgram, ScriptedSessionPrintsWhatTheSessionPrintsTheSameBytesEachRun) {
    const std::vector<std::string> lines = everyKindScript(1234);
    const std::string input = script(lines, false);  // the input ends in the second adventure
    const RunResult once = text("--seed 1234 --nosound", input);
    EXPECT_EQ(once.status, 0);
    const std::unique_ptr<AudioSingleton> engine = seededEngine(1234);
    EXPECT_EQ(once.output, transcriptOf(*engine, lines)) << "the in-process session checks every step";
    EXPECT_NE(once.output.find(TerminalSession::overLine), std::string::npos);
    EXPECT_EQ(once.output.find("> "), std::string::npos) << "no prompt when the input is not a terminal";

    const RunResult twice = text("--seed 1234 --nosound", input);
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.output, once.output);
}

TEST_F(TextProgram, EndOfInputEndsAtOnceAndQuitEndsAfterAnAdventure) {
    const std::unique_ptr<AudioSingleton> engine = seededEngine(9);
    const std::string expected = transcriptOf(*engine, {"go north", "exit"});
    for (const auto& [lines, endLast] : std::vector<std::pair<std::vector<std::string>, bool>>{
             {{"go north", "exit"}, true},
             {{"go north", "exit", "quit", "go east", ""}, true},  // nothing after quit is read
             {{"go north", "exit", "quit"}, false},
         }) {
        const RunResult result = text("--seed 9 --nosound", script(lines, endLast));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, expected);
    }
    const RunResult empty = text("--seed 9 --nosound", "/dev/null");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output, transcriptOf(*seededEngine(9), {}));
}

TEST_F(TextProgram, PlaysThroughARealStreamOnANullDeviceAndPrintsTheSame) {
    const std::vector<std::string> lines = everyKindScript(77);
    const std::string input = script(lines);
    const RunResult silent = text("--seed 77 --nosound", input);
    const RunResult sounding = text("--seed 77 --audio-api ALSA", input, "HOME=" + shellQuoted(nullDeviceHome()));
    EXPECT_EQ(sounding.status, 0);
    EXPECT_EQ(sounding.output.find("PortAudioDevice"), std::string::npos) << sounding.output.substr(0, 400);
    EXPECT_EQ(sounding.output, silent.output) << "the stream draws nothing the adventure would";
}

TEST_F(TextProgram, RunsOnWithoutAnySoundDevice) {
    // ALSA's default device is a card that is not there (on a machine without sound
    // hardware, as CI runs, there is no device at all).
    const std::string home = path("home-without-sound");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/.asoundrc") << "pcm.!default { type hw card 99 }\n";
    const std::string input = script({"go north", "hello"});
    const RunResult result = text("--seed 3 --audio-api ALSA", input, "HOME=" + shellQuoted(home));
    EXPECT_EQ(result.status, 0);
    const std::string failure = result.output.substr(0, result.output.find('\n') + 1);
    EXPECT_EQ(failure.rfind("PortAudioDevice Error: ", 0), 0u) << result.output;
    EXPECT_EQ(result.output.substr(failure.size()), text("--seed 3 --nosound", input).output);
}

TEST_F(TextProgram, KeptMusicIsTheFinalLayoutAsTheRenderToolPlaysIt) {
    const std::vector<std::string> inAdventure = everyKindScript(4321);
    std::vector<std::string> afterLeaving = inAdventure;
    afterLeaving.resize(afterLeaving.size() - 2);  // up to the second adventure's "quit" ...
    afterLeaving.push_back("quit");                // ... then the program's
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string args;
        std::string env;
    };
    const Case cases[] = {
        {"input ends in the adventure", inAdventure, "--nosound", ""},
        {"the adventure was left, then quit", afterLeaving, "--nosound", ""},
        {"with the stream playing", inAdventure, "--audio-api ALSA", "HOME=" + shellQuoted(nullDeviceHome())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The final layout, from the same session in-process.
        const std::unique_ptr<AudioSingleton> engine = seededEngine(4321);
        std::ostringstream ignored;
        TerminalSession session(*engine, ignored);
        session.begin();
        for (const std::string& line : c.lines)
            if (!session.handleLine(line))
                break;
        const StepTable loop = session.loopToKeep();
        int notes = 0;
        std::ofstream steps(path("steps.txt"));
        for (const auto& track : loop) {
            for (const int cell : track) {
                steps << cell << ' ';
                notes += cell >= 0;
            }
            steps << '\n';
        }
        steps.close();
        EXPECT_GT(notes, 10) << "the kept loop is not the silence after leaving";

        const std::string wav = path("kept.wav");
        const RunResult result = text(c.args + " --seed 4321 --wav " + shellQuoted(wav), script(c.lines), c.env);
        EXPECT_EQ(result.status, 0) << result.output.substr(0, 300);
        const std::string frames = std::to_string(SequencerCursor::framesOfPasses(2));
        const std::string rendered = path("rendered.wav");
        EXPECT_EQ(run(shellQuoted(TINDLEBAY_RENDER_TOOL) + " --seed 4321 --steps " + shellQuoted(path("steps.txt")) +
                      " --frames " + frames + " --out " + shellQuoted(rendered))
                      .status,
                  0);
        const std::string kept = readBytes(wav);
        EXPECT_EQ(kept.size(), wavHeaderBytes + 8u * SequencerCursor::framesOfPasses(2));
        EXPECT_TRUE(kept == readBytes(rendered)) << "the kept loop differs from the render tool's";
    }
}

TEST_F(TextProgram, HelpAndBadArgumentsAnswerInOneLine) {
    const RunResult help = text("--help", "/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: tindlebay-text [--seed N] [--data DIR] [--nosound] [--audio-api NAME] "
                                "[--wav FILE]\n",
                                0),
              0u);

    struct Bad {
        std::string args;
        int status;
        std::string line;
    };
    const Bad cases[] = {
        {"--seed x", 2, "tindlebay-text: --seed needs a whole number from 0 to 4294967295, not \"x\"\n"},
        {"--volume 3", 2, "tindlebay-text: unknown argument \"--volume\" (try --help)\n"},
        {"--wav", 2, "tindlebay-text: --wav needs a value\n"},
        {"--data " + shellQuoted(path("nowhere")), 2, "tindlebay-text: data folder \"" + path("nowhere") + "\" not found\n"},
        {"--nosound --wav " + shellQuoted(path("no/such/folder.wav")), 1,
         "tindlebay-text: cannot write \"" + path("no/such/folder.wav") + "\"\n"},
    };
    for (const Bad& bad : cases) {
        const RunResult result = text(bad.args, "/dev/null");
        EXPECT_EQ(result.status, bad.status) << bad.args;
        EXPECT_EQ(result.output, bad.line);
    }
}

TEST_F(TextProgram, PromptsOnlyWhenTheInputIsATerminal) {
    // script(1) runs the program on a pseudo-terminal fed from the file. It is no
    // program of ours: a sanitizer runtime preloaded for the tests is not its business.
    const std::string input = script({"hello", "quit", "quit"});
    const RunResult result =
        run("env -u LD_PRELOAD script -qec " + shellQuoted(shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " --seed 5 --nosound") + " /dev/null < " +
            shellQuoted(input));
    EXPECT_EQ(result.status, 0);
    std::size_t prompts = 0;
    for (std::size_t at = result.output.find("\r\n> "); at != std::string::npos;
         at = result.output.find("\r\n> ", at + 1))
        ++prompts;
    EXPECT_EQ(prompts, 3u) << "one before each line read: the start, after hello, after leaving";
    EXPECT_NE(result.output.find(std::string(TerminalSession::overLine) + "\r\n\r\n> "), std::string::npos);
}

TEST_F(TextProgram, CtrlCEndsTheSessionCleanlyAndKeepsTheMusic) {
    // The input stays open (no end of input); the interrupt alone ends the program,
    // sent once it has answered the first command.
    const std::string wav = path("interrupted.wav");
    // (timeout passes the interrupt on, and ends a program deaf to it.)
    const std::string shell = "mkfifo input; timeout 20 " + shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " --seed 2 --nosound --wav " +
                              shellQuoted(wav) +
                              " < input > output & p=$!; exec 3> input; echo 'go north' >&3; "
                              "while [ \"$(grep -c 'There are 3 doors' output)\" = 0 ]; do sleep 0.1; done; "
                              "kill -INT $p; wait $p; echo status=$?";
    const RunResult result = run("cd " + shellQuoted(folder) + " && sh -c " + shellQuoted(shell));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "status=0\n");
    EXPECT_EQ(readBytes(wav).size(), wavHeaderBytes + 8u * SequencerCursor::framesOfPasses(2));
}
