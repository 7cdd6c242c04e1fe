// The device when its stream dies under it, against the scripted PortAudio: it
// notices, carries on silently, brings the sound back by itself, and never lets a
// stop wait unbounded.
#include "audio/PortAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "FakePortAudio.h"
#include "WaitFor.h"

using testing::AnyOf;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::Eq;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

const std::string stopped = "PortAudioDevice Error: Stream stopped.\n";
const std::string restarted = "PortAudioDevice: Stream restarted.\n";

// Fills every buffer with a mark the device never writes (its own silence is 0), so a
// buffer tells whether the receiver made it.
class MarkingReceiver : public PortAudioCallback {
public:
    static constexpr float mark = 0.25f;
    void processAudio(const float*, float* output, unsigned long frames) override {
        std::fill(output, output + 2 * frames, mark);
    }
};

class StreamRevival : public testing::Test {
protected:
    void SetUp() override {
        resetFakePortAudio();
        timing.stallSeconds = 1.0;
        timing.retrySeconds = 0.002;
        // The fake stops at once unless it is told to hang, however long a busy machine
        // keeps the helper thread waiting: only a hang may reach this bound.
        timing.stopSeconds = 30.0;
        timing.clock = [this] { return clockSeconds; };
        device.setTiming(timing);
        device.setCallback(&receiver);
        device.setChannels(0, 2);
        device.setSampleRate(44100.0);
    }
    void TearDown() override {
        device.stop();
        // Nothing of this test may still be at work in the fake when the next resets it:
        // PortAudio is left terminated, or after a failed try to initialise it.
        releaseHang();
        EXPECT_TRUE(waitFor([] {
            const auto calls = callsSnapshot();
            return calls.empty() || calls.back() == "Pa_Terminate" || calls.back() == "Pa_Initialize";
        }));
    }

    void startOn(const char* api) {
        device.setAudioApi(api);
        testing::internal::CaptureStdout();
        const bool ok = device.start();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(ok);
        fake.calls.clear();
        fake.initializeCount = 0; // attempts to come back count from 1
    }

    std::string update() {
        testing::internal::CaptureStdout();
        device.update();
        return testing::internal::GetCapturedStdout();
    }

    // Updates as a game loop would until the device plays again; what it printed.
    std::string updateUntilPlaying() {
        std::string printed;
        waitFor([&] {
            printed += update();
            return device.isPlaying();
        });
        return printed;
    }

    void bufferAsked() {
        float out[8];
        fake.callback(nullptr, out, 4, nullptr, 0, fake.userData);
    }

    FakePortAudio& fake = fakePortAudio();
    PortAudioDevice::Timing timing;
    MarkingReceiver receiver;
    double clockSeconds = 100.0;
    PortAudioDevice device;
};

// A machine on which no attempt to open the stream again can work: PortAudio starts
// but finds no audio interface, so each attempt ends with Pa_Terminate (a stop may
// come before or after the first attempt, which follows the dead stream at once).
void noSoundAnyMore(FakePortAudio& fake) {
    fake.onInitialize = [](FakePortAudio& f, int) {
        f.hostApis.clear();
        f.devices.clear();
    };
}

TEST_F(StreamRevival, NoticesADeadStreamOnceAndCarriesOnSilently) {
    const struct {
        const char* label;
        std::function<void()> breakIt;
        bool dies;
    } cases[] = {
        {"the host API calls it inactive: server or device gone", [this] { fake.activeResult = 0; }, true},
        {"the host API reports an error", [this] { fake.activeResult = paInternalError; }, true},
        {"buffers stop being asked for",
         [this] {
             clockSeconds += 0.6;
             device.update();
             clockSeconds += 0.6;
         },
         true},
        {"buffers keep coming, however long",
         [this] {
             for (int i = 0; i < 20; ++i) {
                 clockSeconds += 0.9;
                 bufferAsked();
                 device.update();
             }
         },
         false},
        {"the caller was held up as long as the audio thread", [this] { clockSeconds += 3.0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        resetFakePortAudio();
        startOn("ALSA");
        noSoundAnyMore(fake);
        bufferAsked();
        EXPECT_EQ(update(), "");

        c.breakIt();
        EXPECT_EQ(update(), c.dies ? stopped : "");
        EXPECT_EQ(device.isPlaying(), !c.dies);
        EXPECT_TRUE(device.isStarted());
        clockSeconds += 0.5;
        EXPECT_EQ(update(), "") << "said once";

        device.stop();
        EXPECT_FALSE(device.isStarted());
        const std::vector<std::string> closed =
            c.dies ? std::vector<std::string>{"Pa_AbortStream", "Pa_CloseStream", "Pa_Terminate"}
                   : std::vector<std::string>{"Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"};
        const auto calls = callsSnapshot();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3), ElementsAreArray(closed));
        // A busy machine may let the helper try to come back before the stop. A try
        // opens no stream, and leaves PortAudio terminated: a failed Pa_Initialize has
        // nothing to terminate, a successful one ends with Pa_Terminate.
        const std::vector<std::string> tries(calls.begin() + 3, calls.end());
        EXPECT_THAT(tries, Each(AnyOf(Eq("Pa_Initialize"), Eq("Pa_Terminate"),
                                      StartsWith("Pa_HostApiTypeIdToHostApiIndex"))));
        if (!tries.empty()) {
            EXPECT_THAT(tries.back(), AnyOf(Eq("Pa_Initialize"), Eq("Pa_Terminate")));
        }

        // Nothing goes on in the background after the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(callsSnapshot(), calls);
        EXPECT_EQ(update(), "");
        EXPECT_EQ(callsSnapshot(), calls);
    }
}

TEST_F(StreamRevival, ComesBackByItself) {
    const std::vector<std::string> jackMissing = {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 12",
                                                  "Pa_Terminate"};
    const struct {
        const char* label;
        const char* api;
        std::function<void(FakePortAudio&)> machine;
        std::function<void(FakePortAudio&)> die;
        std::function<void(FakePortAudio&, int)> afterwards;
        std::string printed;
        PaDeviceIndex device;
        double rate;
        std::vector<std::string> calls;
    } cases[] = {
        {"a JACK server of the same name returns; meanwhile ALSA is not taken instead",
         "JACK",
         [](FakePortAudio& f) { addJackServer(f); },
         [](FakePortAudio& f) { f.activeResult = 0; },
         [](FakePortAudio& f, int attempt) {
             f.hostApis.resize(2);
             f.activeResult = 1;
             if (attempt >= 3)
                 addJackServer(f);
         },
         restarted,
         2,
         44100.0,
         {// the dead stream, let go of without waiting on its server
          "Pa_AbortStream", "Pa_CloseStream", "Pa_Terminate",
          // no server yet, twice
          jackMissing[0], jackMissing[1], jackMissing[2], jackMissing[0], jackMissing[1], jackMissing[2],
          // the new one
          "Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 12", "Pa_IsFormatSupported 44100", "Pa_OpenStream",
          "Pa_StartStream"}},
        {"the device was unplugged; the new default one runs at 48000 Hz only",
         "ALSA",
         [](FakePortAudio&) {},
         [](FakePortAudio& f) { f.activeResult = paDeviceUnavailable; },
         [](FakePortAudio& f, int) {
             f.activeResult = 1;
             f.devices.resize(2);
             f.devices.push_back({2, "headset", 0, 0, 2, 0.01, 0.01, 0.03, 0.03, 48000.0});
             f.hostApis[0].defaultOutputDevice = 2;
             f.formatResult = [](double rate) { return rate == 48000.0 ? paFormatIsSupported : paInvalidSampleRate; };
         },
         "44100Hz samplerate not supported, using 48000Hz.\n" + restarted,
         2,
         48000.0,
         {"Pa_AbortStream", "Pa_CloseStream", "Pa_Terminate", "Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8",
          "Pa_IsFormatSupported 44100", "Pa_IsFormatSupported 48000", "Pa_OpenStream", "Pa_StartStream"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        resetFakePortAudio();
        c.machine(fake);
        startOn(c.api);
        void* const firstUserData = fake.userData;
        fake.onInitialize = c.afterwards;
        c.die(fake);

        EXPECT_EQ(update(), stopped);
        EXPECT_EQ(updateUntilPlaying(), c.printed);
        ASSERT_TRUE(device.isPlaying());
        EXPECT_EQ(fake.calls, c.calls);
        EXPECT_EQ(fake.output.device, c.device);
        EXPECT_EQ(fake.openRate, c.rate);
        EXPECT_EQ(device.currentSampleRate(), c.rate);
        EXPECT_EQ(fake.userData, firstUserData) << "buffers go to the same receiver";

        // Playing again, it is watched again, and stops as any stream does.
        clockSeconds += 0.5;
        bufferAsked();
        EXPECT_EQ(update(), "");
        fake.calls.clear();
        device.stop();
        EXPECT_THAT(fake.calls, ElementsAre("Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"));
    }
}

TEST_F(StreamRevival, StopDuringTheWaitForSoundEndsItAtOnce) {
    addJackServer(fake);
    startOn("JACK");
    fake.onInitialize = [](FakePortAudio& f, int) { f.hostApis.resize(2); }; // the server never returns
    fake.activeResult = 0;
    EXPECT_EQ(update(), stopped);
    EXPECT_TRUE(waitFor([] { return callsSnapshot().size() > 6; })) << "a few attempts";

    testing::internal::CaptureStdout();
    device.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(device.isStarted());
    const auto calls = callsSnapshot();
    EXPECT_EQ(calls.back(), "Pa_Terminate");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(callsSnapshot(), calls) << "no attempt after the stop";
}

TEST_F(StreamRevival, AStreamThatDiedUnnoticedIsAbortedNotDrained) {
    addJackServer(fake);
    startOn("JACK");
    fake.activeResult = 0;
    testing::internal::CaptureStdout();
    device.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(callsSnapshot(), ElementsAre("Pa_AbortStream", "Pa_CloseStream", "Pa_Terminate"));
}

TEST_F(StreamRevival, StopGivesUpOnAHangingStreamAndTheNextStartWaitsForIt) {
    timing.stopSeconds = 0.2;
    device.setTiming(timing);
    startOn("ALSA");
    fake.hangs = true;
    const auto before = std::chrono::steady_clock::now();
    testing::internal::CaptureStdout();
    device.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PortAudioDevice Error: Stream did not stop.\n");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << "stop came back";
    EXPECT_FALSE(device.isStarted());

    // PortAudio is still busy with the old stream: a start must not touch it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(device.start());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PortAudioDevice Error: Could not initialise.\n");
    EXPECT_THAT(callsSnapshot(), ElementsAre("Pa_StopStream"));

    releaseHang();
    ASSERT_TRUE(waitFor([] { return callsSnapshot().size() == 3; }));
    EXPECT_THAT(callsSnapshot(), ElementsAre("Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(device.start());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The two ways a stop gives up on a stream that will not let go.
struct GiveUpCase {
    const char* name;
    bool reviving; // the stop finds the helper bringing the sound back
};
constexpr GiveUpCase giveUpCases[] = {{"a hanging stop", false}, {"a hanging revival", true}};

// Starts device on receiver and stops it with PortAudio hanging, so that the stop gives
// up and leaves the stream to a helper; the stream's callback and user data stay in fake.
void stopGivingUp(PortAudioDevice& device, PortAudioCallback& receiver, const GiveUpCase& c, FakePortAudio& fake) {
    device.setCallback(&receiver);
    device.setChannels(0, 2);
    device.setAudioApi("ALSA");
    ASSERT_TRUE(device.start());
    if (c.reviving) {
        // The stream dies; its abort hangs in the helper, which keeps the link.
        fake.activeResult = 0;
        fake.hangs = true;
        testing::internal::CaptureStdout();
        device.update();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), stopped);
    } else {
        fake.hangs = true;
    }
    testing::internal::CaptureStdout();
    device.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PortAudioDevice Error: Stream did not stop.\n");
}

// A stream that outlives its stop may still ask for buffers; tindlebay-text destroys
// the receiver right after the device, and the game's engine is a static gone at exit.
// The late buffers must touch neither (AddressSanitizer reports any use after free).
TEST_F(StreamRevival, ABufferAfterAStopThatGaveUpTouchesNothingFreed) {
    for (const GiveUpCase& c : giveUpCases) {
        SCOPED_TRACE(c.name);
        resetFakePortAudio();
        timing.stopSeconds = 0.2;
        auto owned = std::make_unique<MarkingReceiver>();
        auto stopping = std::make_unique<PortAudioDevice>();
        stopping->setTiming(timing);
        stopGivingUp(*stopping, *owned, c, fake);
        PaStreamCallback* callback = fake.callback;
        void* userData = fake.userData;
        stopping.reset();
        owned.reset();

        float out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(callback(nullptr, out, 4, nullptr, 0, userData), paContinue);
        EXPECT_THAT(out, Each(0.0f)) << "silence, not the freed receiver";

        // The stream closes in the end; its helper lets go of the link only then.
        releaseHang();
        ASSERT_TRUE(waitFor([] { return callsSnapshot().back() == "Pa_Terminate"; }));
    }
}

// The stream a stop gave up on may be hung for good, and its late buffers must never
// reach a receiver that may be gone by then: one set after the stop included.
TEST_F(StreamRevival, AReceiverSetAfterAStopThatGaveUpNeverHearsItsStream) {
    for (const GiveUpCase& c : giveUpCases) {
        SCOPED_TRACE(c.name);
        resetFakePortAudio();
        timing.stopSeconds = 0.2;
        PortAudioDevice stopping;
        stopping.setTiming(timing);
        stopGivingUp(stopping, receiver, c, fake);
        MarkingReceiver later;
        stopping.setCallback(&later);

        float out[8] = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(fake.callback(nullptr, out, 4, nullptr, 0, fake.userData), paContinue);
        EXPECT_THAT(out, Each(0.0f)) << "silence, not the receiver set after the stop";

        releaseHang();
        ASSERT_TRUE(waitFor([] { return callsSnapshot().back() == "Pa_Terminate"; }));
    }
}

TEST_F(StreamRevival, UpdateOnADeviceThatIsNotStartedDoesNothing) {
    EXPECT_EQ(update(), "");
    fake.initializeResult = paInternalError;
    testing::internal::CaptureStdout();
    device.start();
    testing::internal::GetCapturedStdout();
    fake.calls.clear();
    clockSeconds += 10.0;
    EXPECT_EQ(update(), "") << "a failed start is not retried";
    EXPECT_THAT(fake.calls, IsEmpty());
}

} // namespace
