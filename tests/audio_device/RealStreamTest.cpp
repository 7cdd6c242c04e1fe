// The device against the real PortAudio library, on ALSA's null device: a private
// HOME whose .asoundrc makes "default" a sink without hardware, so this runs on a
// machine without a sound card. ALSA reads that file when PortAudio first starts,
// so HOME is replaced before any test runs.
#include "audio/PortAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "WaitFor.h"

namespace {

// A HOME of our own for the whole run, removed again at exit.
struct PrivateHome {
    PrivateHome() {
        char pattern[] = "/tmp/tindlebay-null-audio-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        std::ofstream(folder + "/.asoundrc") << "pcm.!default { type null }\n";
        setenv("HOME", folder.c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
};
const PrivateHome home;
const bool privateHome = !home.folder.empty();

class CountingReceiver : public PortAudioCallback {
public:
    void processAudio(const float*, float* output, unsigned long frames) override {
        std::fill(output, output + 2 * frames, 0.0f);
        calls.fetch_add(1);
        framesSeen.fetch_add(frames);
    }
    std::atomic<long> calls{0};
    std::atomic<unsigned long> framesSeen{0};
};

// True when PortAudio's ALSA host API offers a default output here.
bool nullOutputAvailable() {
    if (Pa_Initialize() != paNoError)
        return false;
    const PaHostApiIndex alsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
    const PaHostApiInfo* info = alsa < 0 ? nullptr : Pa_GetHostApiInfo(alsa);
    const bool available = info && info->defaultOutputDevice != paNoDevice;
    Pa_Terminate();
    return available;
}

class PortAudioDeviceStream : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(privateHome);
        if (!nullOutputAvailable())
            GTEST_SKIP() << "PortAudio offers no ALSA null output here (no ALSA host API?)";
        device.setCallback(&receiver);
    }

    CountingReceiver receiver;
    PortAudioDevice device;
};

TEST_F(PortAudioDeviceStream, CallbacksArriveUntilStopAndTheDeviceRestarts) {
    device.setChannels(0, 2);
    device.setSampleRate(44100.0);
    device.setAudioApi("ALSA");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first start" : "after a stop");
        receiver.calls = 0;
        receiver.framesSeen = 0;
        ASSERT_TRUE(device.start());
        EXPECT_FALSE(device.start()) << "a second start while running";
        EXPECT_TRUE(waitFor([&] { return receiver.calls.load() >= 20; })) << "callbacks did not arrive";
        device.stop();
        EXPECT_FALSE(device.isStarted());

        // The null sink is not paced, so buffer sizes say little about time, but a
        // latency request of zero gives one frame per call; ours must give more.
        EXPECT_GT(receiver.framesSeen.load() / receiver.calls.load(), 32u);

        const long afterStop = receiver.calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(receiver.calls.load(), afterStop) << "a callback after stop";
    }
}

TEST_F(PortAudioDeviceStream, AHealthyStreamIsNeverTakenForDead) {
    // The device's watch runs on a clock of our own, moved on a tenth of a second per
    // look only once the real stream has asked for another buffer: fifty stall limits
    // pass, each with buffers in it, whatever the scheduler does to either thread.
    double clockSeconds = 0.0;
    PortAudioDevice::Timing timing;
    timing.stallSeconds = 0.2;
    timing.clock = [&clockSeconds] { return clockSeconds; };
    device.setTiming(timing);
    device.setAudioApi("ALSA");
    ASSERT_TRUE(device.start());
    testing::internal::CaptureStdout();
    int looks = 0;
    for (; looks < 100 && device.isPlaying(); ++looks) {
        const long seen = receiver.calls.load();
        if (!waitFor([&] { return receiver.calls.load() > seen; }))
            break;
        clockSeconds += 0.1;
        device.update();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(device.isPlaying());
    EXPECT_EQ(looks, 100) << "the stream stopped asking for buffers";
    device.stop();
}

TEST_F(PortAudioDeviceStream, UnknownApiNameFallsBackToThePresentDefault) {
    device.setAudioApi("DirectSound");
    testing::internal::CaptureStdout();
    const bool ok = device.start();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.rfind("PortAudioDevice: DirectSound not available, using ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    ASSERT_TRUE(ok);
    EXPECT_TRUE(waitFor([&] { return receiver.calls.load() > 0; }));
    device.stop();
}

} // namespace
