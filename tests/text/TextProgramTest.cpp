// The real tindlebay-text, run as a player's script would run it: standard input
// from a file, with and without a sound device, and its kept music; and run as
// pipes, terminals and shells treat it: an output that goes away or fills a disk,
// stop signals, closed standard descriptors.
#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "TextTestSupport.h"
#include "audio/AudioSingleton.h"
#include "audio/SequencerCursor.h"
#include "audio/WavFile.h"
#include "game/EngineSteps.h"
#include "tests/ProgramRun.h"

namespace {

/// An engine over the shipped data (copied into the build folder), owned by the view
/// of its steps that the session writes through.
struct EngineOfItsOwn {
    AudioSingleton owned{TINDLEBAY_BUILD_DIR};
};
struct OwnEngineSteps : EngineOfItsOwn, EngineSteps {
    OwnEngineSteps() : EngineSteps(owned) {}
};

/// That engine built the way tindlebay-text builds its own after --seed: the
/// generator set first, so the engine's pitch-file draw and then the first adventure
/// follow from seed.
std::unique_ptr<StepWriter> seededEngine(std::uint32_t seed) {
    RandomGenerator::instance().setState(seed);
    return std::make_unique<OwnEngineSteps>();
}


/// Runs command (a shell line) and collects its standard output; standard error
/// (ALSA's own noise) goes nowhere.
RunResult run(const std::string& command) { return runCommand(command + " 2>/dev/null"); }

/// The frames of every kept loop: two passes.
const std::size_t keptWavBytes = wavHeaderBytes + 8u * SequencerCursor::framesOfPasses(2);

class TextProgram : public TemporaryFolder {
protected:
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

    /// tindlebay-text with args, standard input from file, in env; its standard error
    /// is kept in errors.
    RunResult text(const std::string& args, const std::string& input, const std::string& env = "") {
        const RunResult result = runCommand(env + " " + shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " " + args + " < " +
                                            shellQuoted(input) + " 2> " + shellQuoted(path("errors.txt")));
        errors = readBytes(path("errors.txt"));
        return result;
    }

    /// A home folder whose ALSA default device takes the samples and throws them away.
    std::string nullDeviceHome() const {
        const std::string home = path("home");
        std::filesystem::create_directories(home);
        std::ofstream(home + "/.asoundrc") << "pcm.!default { type null }\n";
        return home;
    }

    /// A home folder whose ALSA default device is a card that is not there (on a
    /// machine without sound hardware, as CI runs, there is no device at all): ALSA
    /// and the device have their say on standard error.
    std::string noCardHome() const {
        const std::string home = path("home-without-sound");
        std::filesystem::create_directories(home);
        std::ofstream(home + "/.asoundrc") << "pcm.!default { type hw card 99 }\n";
        return home;
    }

    /// The WAV that --seed seed keeps when the input ends before any command.
    std::string firstLoopWav(const std::string& seed) {
        const std::string wav = path("first-loop-" + seed + ".wav");
        EXPECT_EQ(text("--nosound --seed " + seed + " --wav " + shellQuoted(wav), "/dev/null").status, 0);
        return readBytes(wav);
    }

    std::string errors;  ///< what the last text() printed on standard error
};

} // namespace

TEST_F(TextProgram, ScriptedSessionPrintsWhatTheSessionPrintsTheSameBytesEachRun) {
    const std::vector<std::string> lines = everyKindScript(firstLayout(1234, seededEngine));
    const std::string input = script(lines, false);  // the input ends in the second adventure
    const RunResult once = text("--seed 1234 --nosound", input);
    EXPECT_EQ(once.status, 0);
    const std::unique_ptr<StepWriter> engine = seededEngine(1234);
    EXPECT_EQ(once.output, transcriptOf(*engine, lines)) << "the in-process session checks every step";
    EXPECT_NE(once.output.find(TerminalSession::overLine), std::string::npos);
    EXPECT_EQ(once.output.find("> "), std::string::npos) << "no prompt when the input is not a terminal";

    const RunResult twice = text("--seed 1234 --nosound", input);
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(twice.output, once.output);
}

TEST_F(TextProgram, EndOfInputEndsAtOnceAndQuitEndsAfterAnAdventure) {
    const std::unique_ptr<StepWriter> engine = seededEngine(9);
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
    const std::vector<std::string> lines = everyKindScript(firstLayout(77, seededEngine));
    const std::string input = script(lines);
    const RunResult silent = text("--seed 77 --nosound", input);
    const RunResult sounding = text("--seed 77 --audio-api ALSA", input, "HOME=" + shellQuoted(nullDeviceHome()));
    EXPECT_EQ(sounding.status, 0);
    EXPECT_EQ(sounding.output.find("PortAudioDevice"), std::string::npos) << sounding.output.substr(0, 400);
    EXPECT_EQ(sounding.output, silent.output) << "the stream draws nothing the adventure would";
}

TEST_F(TextProgram, RunsOnWithoutAnySoundDeviceAndSaysSoOnStandardError) {
    const std::string input = script({"go north", "hello"});
    const RunResult result = text("--seed 3 --audio-api ALSA", input, "HOME=" + shellQuoted(noCardHome()));
    const std::string deviceErrors = errors;
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(deviceErrors.find("PortAudioDevice Error: "), std::string::npos) << deviceErrors;
    EXPECT_EQ(result.output, text("--seed 3 --nosound", input).output) << "standard output holds only the adventure";
}

TEST_F(TextProgram, KeptMusicIsTheFinalLayoutAsTheRenderToolPlaysIt) {
    const std::vector<std::string> inAdventure = everyKindScript(firstLayout(4321, seededEngine));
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
        const std::unique_ptr<StepWriter> engine = seededEngine(4321);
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
        EXPECT_EQ(result.status, 0) << errors.substr(0, 300);
        const std::string frames = std::to_string(SequencerCursor::framesOfPasses(2));
        const std::string rendered = path("rendered.wav");
        EXPECT_EQ(run(shellQuoted(TINDLEBAY_RENDER_TOOL) + " --seed 4321 --steps " + shellQuoted(path("steps.txt")) +
                      " --frames " + frames + " --out " + shellQuoted(rendered))
                      .status,
                  0);
        const std::string kept = readBytes(wav);
        EXPECT_EQ(kept.size(), keptWavBytes);
        EXPECT_TRUE(kept == readBytes(rendered)) << "the kept loop differs from the render tool's";
    }
}

TEST_F(TextProgram, HelpAndBadArgumentsAnswerInOneLine) {
    const RunResult help = text("--help", "/dev/null");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: tindlebay-text [--seed N] [--data DIR] [--nosound] [--audio-api NAME] "
                                "[--wav FILE] [--echo]\n",
                                0),
              0u);
    EXPECT_EQ(errors, "");

    // A data folder that is there but lacks the data plays no silent music.
    const std::string empty = path("empty");
    const std::string noPitches = path("no-pitches");
    const std::string twoPatches = path("two-patches");
    for (const std::string& data : {empty, noPitches + "/synthPatches", noPitches + "/pitches",
                                    twoPatches + "/synthPatches", twoPatches + "/pitches"})
        std::filesystem::create_directories(data);
    for (const char* patch : {"SeqBass.inl", "SeqPad.inl", "SeqHi.inl", "SeqDuck.inl"})
        std::filesystem::copy_file(std::string(TINDLEBAY_BUILD_DIR) + "/synthPatches/" + patch,
                                   noPitches + "/synthPatches/" + patch);
    std::ofstream(noPitches + "/pitches/notes.md") << "not a pitch file\n";
    for (const char* patch : {"SeqPad.inl", "SeqDuck.inl"})
        std::filesystem::copy_file(std::string(TINDLEBAY_BUILD_DIR) + "/synthPatches/" + patch,
                                   twoPatches + "/synthPatches/" + patch);
    std::filesystem::copy_file(std::string(TINDLEBAY_BUILD_DIR) + "/pitches/c-major-pentatonic.txt",
                               twoPatches + "/pitches/c-major-pentatonic.txt");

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
        {"--data " + shellQuoted(empty), 2,
         "tindlebay-text: data folder \"" + empty +
             "\" lacks synthPatches/SeqBass.inl, synthPatches/SeqPad.inl, synthPatches/SeqHi.inl, "
             "synthPatches/SeqDuck.inl and a pitch file (pitches/*.txt)\n"},
        {"--nosound --data " + shellQuoted(noPitches), 2,
         "tindlebay-text: data folder \"" + noPitches + "\" lacks a pitch file (pitches/*.txt)\n"},
        {"--data " + shellQuoted(twoPatches), 2,
         "tindlebay-text: data folder \"" + twoPatches + "\" lacks synthPatches/SeqBass.inl and synthPatches/SeqHi.inl\n"},
        {"--nosound --wav " + shellQuoted(path("no/such/folder.wav")), 1,
         "tindlebay-text: cannot write \"" + path("no/such/folder.wav") + "\": No such file or directory\n"},
        {"--nosound --wav " + shellQuoted(empty), 1, "tindlebay-text: cannot write \"" + empty + "\": Is a directory\n"},
    };
    for (const Bad& bad : cases) {
        const RunResult result = text(bad.args, "/dev/null");
        EXPECT_EQ(result.status, bad.status) << bad.args;
        EXPECT_EQ(errors, bad.line);
        EXPECT_EQ(result.output, "") << "errors go to standard error";
    }
}

/// Runs tindlebay-text with args on a pseudo-terminal (script(1)) fed from input, and
/// returns what the terminal showed. script is no program of ours: a sanitizer
/// runtime preloaded for the tests is not its business.
RunResult onTerminal(const std::string& args, const std::string& input) {
    return run("env -u LD_PRELOAD script -qec " + shellQuoted(shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " " + args) +
               " /dev/null < " + shellQuoted(input));
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(TextProgram, PromptsOnlyWhenTheInputIsATerminal) {
    const std::string input = script({"hello", "quit", "quit"});
    const RunResult result = onTerminal("--seed 5 --nosound", input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(countOf(result.output, "\r\n> "), 3u) << "one before each line read: the start, after hello, after leaving";
    EXPECT_NE(result.output.find(std::string(TerminalSession::overLine) + "\r\n\r\n> "), std::string::npos);
    EXPECT_EQ(onTerminal("--seed 5 --nosound --echo", input).output, result.output)
        << "on a terminal the terminal shows what is typed; --echo adds nothing";

    // The input ends at the prompt: the shell's own prompt must not follow ours on its line.
    const RunResult ended = onTerminal("--seed 5 --nosound", script({"hello"}));
    EXPECT_EQ(ended.status, 0);
    const std::string last = "\r\n\r\n> \r\n";
    ASSERT_GE(ended.output.size(), last.size());
    EXPECT_EQ(ended.output.substr(ended.output.size() - last.size()), last);
}

TEST_F(TextProgram, EchoWritesEachCommandAsReadWhenTheInputIsNoTerminal) {
    const std::vector<std::string> lines = {"go north", "TAKE  the duck\r", "", "xyzzy", "exit", "quit"};
    std::string expected;
    {
        const std::unique_ptr<StepWriter> engine = seededEngine(7);
        std::ostringstream out;
        TerminalSession session(*engine, out);
        session.begin();
        expected = out.str();
        const char* shown[] = {"go north", "TAKE  the duck", "", "xyzzy", "exit", "quit"};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            out.str("");
            const bool more = session.handleLine(lines[i]);
            expected += "> " + std::string(shown[i]) + "\n" + out.str();
            if (!more)
                break;
        }
    }
    const RunResult result = text("--seed 7 --nosound --echo", script(lines));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, expected);
    // A last line without its line break is echoed with one.
    const RunResult unended = text("--seed 7 --nosound --echo", script({"hello"}, false));
    EXPECT_NE(unended.output.find("\n> hello\n"), std::string::npos) << unended.output;
}

TEST_F(TextProgram, ALostOutputEndsTheSessionWithStatus1AndTheMusicIsKept) {
    // Moving changes no note: the kept loop is the first layout's whatever the input did.
    const std::string reference = firstLoopWav("3");
    const std::string wav = path("kept.wav");
    const std::string program = shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " --nosound --seed 3 --wav " + shellQuoted(wav);
    const std::string statusFile = shellQuoted(path("status.txt"));
    const std::string errorFile = shellQuoted(path("errors.txt"));
    struct Case {
        const char* name;
        std::string shell;
        const char* reason;
    };
    const Case cases[] = {
        // Input that never ends: only the closed pipe can end the program (the time-out
        // would show as status 124).
        {"a reader that went away", "yes 'go east' | { timeout 60 " + program + " 2> " + errorFile + "; echo $? > " +
                                        statusFile + "; } | head -n 1 > /dev/null",
         "Broken pipe"},
        {"a full disk", "yes 'go east' | head -n 1000 | { " + program + " > /dev/full 2> " + errorFile + "; echo $? > " +
                            statusFile + "; }",
         "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(wav);
        ASSERT_EQ(run("sh -c " + shellQuoted(c.shell)).status, 0);
        EXPECT_EQ(readBytes(path("status.txt")), "1\n");
        EXPECT_EQ(readBytes(path("errors.txt")),
                  std::string("tindlebay-text: cannot write to standard output: ") + c.reason + "\n");
        EXPECT_TRUE(readBytes(wav) == reference) << "the kept loop is the one played";
    }
}

TEST_F(TextProgram, EveryStopSignalEndsTheSessionCleanlyAndKeepsTheMusic) {
    // A closed terminal window (SIGHUP), Ctrl-\\, Ctrl-C and a polite kill, each sent
    // while the input is still open and once the answer to the first command shows the
    // program is ready for it. An older file of that name is untouched until the new
    // one is complete.
    const std::string wav = path("interrupted.wav");
    std::string kept;
    for (const char* signal : {"HUP", "QUIT", "INT", "TERM"}) {
        SCOPED_TRACE(signal);
        std::ofstream(wav, std::ios::binary) << "an older file";
        std::filesystem::remove(path("output"));
        std::filesystem::remove(path("input"));
        // (timeout passes the signal on, and ends a program deaf to it.)
        const std::string shell =
            "mkfifo input; timeout 20 " + shellQuoted(TINDLEBAY_TEXT_PROGRAM) + " --seed 2 --nosound --wav " +
            shellQuoted(wav) + " < input > output & p=$!; exec 3> input; echo 'go north' >&3; "
            "until grep -q 'There are 3 doors' output 2>/dev/null || ! kill -0 $p 2>/dev/null; do sleep 0.05; done; "
            "cat " + shellQuoted(wav) + "; echo; kill -" + signal + " $p; wait $p; echo status=$?";
        const RunResult result = run("cd " + shellQuoted(folder) + " && sh -c " + shellQuoted(shell));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output, "an older file\nstatus=0\n");
        const std::string now = readBytes(wav);
        EXPECT_EQ(now.size(), keptWavBytes);
        if (kept.empty())
            kept = now;
        EXPECT_TRUE(now == kept) << "every signal keeps the same loop";
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"input", "interrupted.wav", "output"}))
            << "no temporary file is left";
    }
}

TEST_F(TextProgram, ClosedStandardDescriptorsLeaveAValidWav) {
    // Neither the adventure's text nor what ALSA and the sound device print may land
    // in a file opened on a free descriptor 1 or 2.
    const std::string reference = firstLoopWav("3");
    const std::string input = script({"go north", "go east"});
    const std::string wav = path("closed.wav");
    const std::string errorFile = shellQuoted(path("errors.txt"));
    for (const std::string& closing : {">&- 2>" + errorFile, std::string("2>&-"), std::string(">&- 2>&-"),
                                       std::string("<&- >&- 2>&-")}) {
        SCOPED_TRACE(closing);
        std::filesystem::remove(wav);
        const RunResult result =
            runCommand("HOME=" + shellQuoted(noCardHome()) + " " + shellQuoted(TINDLEBAY_TEXT_PROGRAM) +
                       " --seed 3 --audio-api ALSA --wav " + shellQuoted(wav) + " < " + shellQuoted(input) + " " +
                       closing + "; echo status=$?");
        ASSERT_NE(result.output.find("status="), std::string::npos);
        EXPECT_EQ(result.output.substr(result.output.find("status=")), "status=0\n");
        EXPECT_TRUE(readBytes(wav) == reference);
    }
}

TEST_F(TextProgram, AnOlderWavSurvivesAFullDisk) {
    // A disk of 512 KiB: a kept loop (1.4 MB) never fits.
    const std::string disk = path("disk");
    std::filesystem::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "), so the full disk is not tried; run the tests as root";
    struct Unmount {
        std::string folder;
        ~Unmount() { umount2(folder.c_str(), MNT_DETACH); }
    } unmount{disk};

    const std::string wav = disk + "/kept.wav";
    std::string older(300000, '\0');
    for (std::size_t i = 0; i < older.size(); ++i)
        older[i] = static_cast<char>(i * 7919 % 251);
    const std::string input = script({"go north", "take duck"});
    for (const bool olderFile : {true, false}) {
        SCOPED_TRACE(olderFile ? "an older file" : "no older file");
        if (olderFile)
            std::ofstream(wav, std::ios::binary) << older;
        const RunResult result = text("--nosound --seed 7 --wav " + shellQuoted(wav), input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(errors, "tindlebay-text: cannot write \"" + wav + "\": No space left on device\n");
        EXPECT_EQ(result.output, text("--nosound --seed 7", input).output) << "the session itself was played";
        EXPECT_EQ(namesIn(disk), olderFile ? std::vector<std::string>{"kept.wav"} : std::vector<std::string>{});
        if (olderFile) {
            EXPECT_TRUE(readBytes(wav) == older) << "the older file is unchanged";
        }
        std::filesystem::remove(wav);
    }
}

TEST_F(TextProgram, AStopIsNotStuckBehindAReaderThatDoesNotRead) {
    // Standard output is a pipe that nobody reads; the input asks for far more text
    // than the pipe holds. Once the pipe is full, SIGTERM must still end the session
    // and keep the music, though the text can no longer be written.
    std::string lines;
    for (int i = 0; i < 20000; ++i)
        lines += "go east\n";
    std::ofstream(path("input.txt")) << lines;
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const std::string wav = path("kept.wav");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path("input.txt").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string program = TINDLEBAY_TEXT_PROGRAM;
    std::vector<std::string> args = {program, "--nosound", "--seed", "3", "--wav", wav};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Full (our own end of it has no room left either) and the program asleep, waiting
    // for room. A stop that came between its last write that fit and its next one
    // would find every line written and rightly end the session with no error.
    const auto sleeping = [child] {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        const std::string fields((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t name = fields.rfind(')');
        return name != std::string::npos && name + 2 < fields.size() && fields[name + 2] == 'S';
    };
    bool blocked = false;
    for (int checks = 0; checks < 2000 && !blocked; ++checks) {
        pollfd room{output[1], POLLOUT, 0};
        blocked = poll(&room, 1, 0) == 0 && sleeping();
        if (!blocked)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // checking a condition
    }
    EXPECT_TRUE(blocked) << "the pipe never filled";
    kill(child, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int checks = 0; checks < 2000 && !ended; ++checks) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // checking a condition
    }
    close(output[0]);
    close(output[1]);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "still writing 20 s after SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readBytes(path("errors.txt")), "tindlebay-text: cannot write to standard output: Interrupted system call\n");
    EXPECT_TRUE(readBytes(wav) == firstLoopWav("3"));
}
