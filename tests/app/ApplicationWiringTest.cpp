// A whole Application against a scripted PortAudio: where the start-up values come
// from (settings file or flags), how the audio device is set up, and the order of
// the teardown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../audio_device/FakePortAudio.h"
#include "../game/GameTestSupport.h"
#include "ScopedVariable.h"
#include "util/FilePath.h"

namespace {

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Each test gets a settings folder of its own and a fake sound system that also
// offers JACK, so an audio API name other than the default can be seen to arrive.
class ApplicationWiring : public testing::Test {
protected:
    void SetUp() override {
        resetFakePortAudio();
        fakePortAudio().hostApis.push_back({1, paJACK, "JACK", 1, paNoDevice, 1});
        char pattern[] = "/tmp/tindlebay-wiring-XXXXXX";
        config = mkdtemp(pattern);
        configVariable.emplace("XDG_CONFIG_HOME", config);
    }
    void TearDown() override {
        application.reset();
        configVariable.reset();
        std::filesystem::remove_all(config);
    }

    std::string settingsFile() const { return config + "/Vantlow/Vantlow.conf"; }
    void writeSettings(const std::string& content) {
        mkdir((config + "/Vantlow").c_str(), 0700);
        std::ofstream(settingsFile(), std::ios::binary) << content;
    }
    /// Starts the application; returns what it printed.
    std::string start(const std::vector<std::string>& args) {
        testing::internal::CaptureStdout();
        application = std::make_unique<Application>(args, gameStates());
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<Application> application;
    std::string config;
    std::optional<ScopedVariable> configVariable;
};

const std::string windowedSettings = "w 400\r\nh 300\r\na 0\r\nf 0\r\nns 0\r\nnm 0\r\naa JACK\r\n";

// The device as the application must set it up: no input, two output channels at
// 44100 frames a second, started.
void expectStartedDevice(const Application& application) {
    const FakePortAudio& fake = fakePortAudio();
    EXPECT_TRUE(application.device().isStarted());
    EXPECT_TRUE(contains(fake.calls, "Pa_StartStream"));
    EXPECT_FALSE(fake.openedWithInput);
    EXPECT_TRUE(fake.openedWithOutput);
    EXPECT_EQ(fake.output.channelCount, 2);
    EXPECT_EQ(fake.openRate, 44100.0);
}

} // namespace

TEST_F(ApplicationWiring, NoArgumentsTakeEveryValueFromTheSettingsFile) {
    writeSettings(windowedSettings);
    const std::string output = start({});
    EXPECT_EQ(output.find("Using default"), std::string::npos) << output;
    EXPECT_EQ(application->getWindowWidth(), 400);
    EXPECT_EQ(application->getWindowHeight(), 300);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 400);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 300);
    EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
    EXPECT_FALSE(application->isNoSound());
    EXPECT_EQ(application->device().currentHostApiType(), paJACK);
    expectStartedDevice(*application);
}

TEST_F(ApplicationWiring, AnyArgumentTakesEveryValueFromTheFlagsAndTheFileIsOnlyCreated) {
    const std::string output = start({"-win", "-w", "320", "-h", "240", "-aa", "JACK"});
    EXPECT_TRUE(FilePath::exists(settingsFile()));
    EXPECT_NE(output.find("Created " + config + "/Vantlow path."), std::string::npos) << output;
    // The new file holds the screen size, full screen and DirectSound: none of it is used.
    EXPECT_EQ(application->getWindowWidth(), 320);
    EXPECT_EQ(application->getWindowHeight(), 240);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    EXPECT_EQ(SDL_GetVideoSurface()->flags & SDL_FULLSCREEN, 0u);
    EXPECT_EQ(application->device().currentHostApiType(), paJACK);
    expectStartedDevice(*application);

    // A file that says otherwise is ignored as well.
    application.reset();
    writeSettings(windowedSettings);
    start({"-win", "-w", "320", "-h", "240", "-aa", "ALSA"});
    EXPECT_EQ(application->getWindowWidth(), 320);
    EXPECT_EQ(application->device().currentHostApiType(), paALSA);
}

TEST_F(ApplicationWiring, NoSoundNeverTouchesTheDevice) {
    const struct {
        const char* name;
        std::string settings;
        std::vector<std::string> args;
    } cases[] = {
        {"flag", "", {"-win", "-w", "320", "-h", "240", "-ns"}},
        {"settings file", "w 320\r\nh 240\r\nf 0\r\nns 1\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetFakePortAudio();
        if (!c.settings.empty())
            writeSettings(c.settings);
        start(c.args);
        EXPECT_TRUE(application->isNoSound());
        EXPECT_FALSE(application->device().isStarted());
        application.reset();
        EXPECT_EQ(fakePortAudio().calls, std::vector<std::string>{}) << "no PortAudio call at all";
    }
}

TEST_F(ApplicationWiring, TeardownStopsTheDeviceBeforeTheDrawerAndTheStateGo) {
    // A drawer and a state that note their own end among the PortAudio calls.
    struct NotedDrawer : RecordingDrawer {
        ~NotedDrawer() override { fakePortAudio().calls.push_back("drawer deleted"); }
    };
    struct NotedState : GameState {
        using GameState::GameState;
        ~NotedState() override { fakePortAudio().calls.push_back("state deleted"); }
        void draw(Drawer&) override {}
        std::string name() override { return "Noted"; }
    };
    start({"-win", "-w", "320", "-h", "240"});
    ASSERT_TRUE(application->device().isStarted());
    application->replaceState(std::make_unique<NotedState>(application.get()));
    application->replaceDrawer(std::make_unique<NotedDrawer>());
    fakePortAudio().calls.clear();

    application.reset();
    const std::vector<std::string> expected = {"Pa_StopStream", "Pa_CloseStream", "Pa_Terminate", "drawer deleted",
                                               "state deleted"};
    EXPECT_EQ(fakePortAudio().calls, expected);
}
