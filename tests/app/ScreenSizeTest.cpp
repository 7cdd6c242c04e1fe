// Where the default window size comes from: the choice among monitors and outputs,
// and real RandR 1.5 monitors on an X server of this test's own.
#include "app/ScreenSize.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ScopedVariable.h"

namespace {

TEST(ScreenCandidates, ChoiceFollowsMonitorsThenOutputsThenTheScreen) {
    const ScreenSize screen{3200, 1080};
    const struct {
        const char* name;
        std::vector<ScreenArea> monitors;
        std::vector<ScreenArea> outputs;
        int width, height;
    } cases[] = {
        {"primary monitor on the right", {{1280, 1024, false}, {1920, 1080, true}}, {{3200, 1080, false}}, 1920,
         1080},
        {"tiled display: one monitor over two outputs", {{3840, 2160, true}}, {{1920, 2160, true}, {1920, 2160, false}},
         3840, 2160},
        {"no primary: the first monitor", {{1280, 1024, false}, {1920, 1080, false}}, {{3200, 1080, false}}, 1280,
         1024},
        {"server older than 1.5: the primary output", {}, {{1280, 1024, false}, {1920, 1080, true}}, 1920, 1080},
        {"older server, no primary: the first output", {}, {{1280, 1024, false}, {1920, 1080, false}}, 1280, 1024},
        {"the primary output beats a first monitor without the flag", {{1280, 1024, false}}, {{1920, 1080, true}},
         1920, 1080},
        {"areas without a size are skipped", {{0, 0, true}, {1024, 768, false}}, {}, 1024, 768},
        {"nothing at all: the X screen", {}, {}, 3200, 1080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenSize chosen = ScreenCandidates{c.monitors, c.outputs, screen}.choose();
        EXPECT_EQ(chosen.width, c.width);
        EXPECT_EQ(chosen.height, c.height);
    }
}

TEST(ScreenSizeOfTheDesktop, NoDisplayFindsNothingAndPrimaryFallsBack) {
    const ScopedVariable display("DISPLAY", std::nullopt);
    const std::optional<ScreenSize> found = ScreenSize::find();
    const ScreenSize primary = ScreenSize::primary();
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(primary.width, 1280);
    EXPECT_EQ(primary.height, 720);
}

// Runs a program and waits for it; its status, or -1. A sanitizer preload of the
// test program is not handed on to the X tools.
int runProgram(std::vector<std::string> args) {
    const pid_t child = fork();
    if (child == 0) {
        unsetenv("LD_PRELOAD");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A 3200 x 1080 Xvfb of this test alone: the monitors it defines must not
// disturb the shared server other tests draw on at the same time.
class OwnXServer : public testing::Test {
protected:
    void SetUp() override {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server = fork();
        ASSERT_GE(server, 0);
        if (server == 0) {
            unsetenv("LD_PRELOAD");
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            // -noreset: otherwise the server forgets its monitors when xrandr leaves.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "3200x1080x24", "+extension", "RANDR",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start (Debian package xvfb)";
        display = ":" + number;
        displayVariable.emplace("DISPLAY", display);
    }
    void TearDown() override {
        displayVariable.reset();
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
    void xrandr(std::vector<std::string> args) {
        args.insert(args.begin(), {"xrandr", "--display", display});
        ASSERT_EQ(runProgram(args), 0) << "xrandr failed (Debian package x11-xserver-utils)";
    }

    pid_t server = -1;
    std::string display;
    std::optional<ScopedVariable> displayVariable;
};

TEST_F(OwnXServer, PrimaryMonitorFromRandrMonitors) {
    const auto expectSize = [](int width, int height) {
        const std::optional<ScreenSize> found = ScreenSize::find();
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->width, width);
        EXPECT_EQ(found->height, height);
    };
    {
        SCOPED_TRACE("a single screen");
        expectSize(3200, 1080);
    }
    {
        SCOPED_TRACE("two monitors, no primary: the first one");
        xrandr({"--setmonitor", "LEFT", "1280/338x1024/270+0+0", "none"});
        xrandr({"--setmonitor", "RIGHT", "1920/508x1080/286+1280+0", "none"});
        expectSize(1280, 1024);
    }
    {
        // The output and CRTC view still shows one 3200 x 1080 screen here.
        SCOPED_TRACE("primary on the right");
        xrandr({"--delmonitor", "RIGHT"});
        xrandr({"--setmonitor", "*RIGHT", "1920/508x1080/286+1280+0", "none"});
        expectSize(1920, 1080);
    }
}

} // namespace
