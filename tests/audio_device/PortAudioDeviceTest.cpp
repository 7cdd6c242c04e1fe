// The device against a scripted PortAudio: which functions it calls, in which order,
// with which stream shape, and what it prints when the machine lets it down.
#include "audio/PortAudioDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakePortAudio.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Keeps the arguments of the latest buffer call and counts the calls. It never writes to out, so
// whatever a test finds there came from the test itself or from the device.
class RecordingReceiver : public PortAudioCallback {
public:
    void processAudio(const float* in, float* out, unsigned long frames) override {
        input = in;
        output = out;
        frameCount = frames;
        ++calls;
    }
    const float* input = nullptr;
    float* output = nullptr;
    unsigned long frameCount = 0;
    int calls = 0;
};

// Puts the shared fake back to its two-device ALSA machine before each test. The tests create
// their devices as locals, so each device is destroyed before the receiver it points to, which
// belongs to the fixture.
class PortAudioDeviceTest : public testing::Test {
protected:
    void SetUp() override { resetFakePortAudio(); }

    // The way the game configures its device.
    void configureLikeTheGame(PortAudioDevice& device, const std::string& api) {
        device.setCallback(&receiver);
        device.setChannels(0, 2);
        device.setSampleRate(44100.0);
        device.setAudioApi(api);
    }

    // Starts the device and returns what it printed.
    std::string startPrinting(PortAudioDevice& device, bool& result) {
        // The text is the return value, so success travels through result. The capture must end
        // before another begins, as GoogleTest allows only one on stdout at a time.
        testing::internal::CaptureStdout();
        result = device.start();
        return testing::internal::GetCapturedStdout();
    }

    FakePortAudio& fake = fakePortAudio();
    RecordingReceiver receiver;
};

// Names must match exactly: "Alsa" differs in case and "ALSA " by a trailing blank, so both end at
// DirectSound, as an empty name does.
TEST(PortAudioDeviceNames, MapExactNamesAndEverythingElseToDirectSound) {
    const struct {
        const char* name;
        PaHostApiTypeId type;
    } cases[] = {
        {"DirectSound", paDirectSound}, {"ASIO", paASIO},       {"MME", paMME},
        {"ALSA", paALSA},               {"JACK", paJACK},       {"OSS", paOSS},
        {"CoreAudio", paCoreAudio},     {"", paDirectSound},    {"directsound", paDirectSound},
        {"Alsa", paDirectSound},        {"ALSA ", paDirectSound}, {"Pulse", paDirectSound},
    };
    for (const auto& c : cases) {
        PortAudioDevice device;
        device.setAudioApi("JACK"); // a later unknown name must not keep the earlier choice
        device.setAudioApi(c.name);
        EXPECT_EQ(device.currentHostApiType(), c.type) << "name \"" << c.name << "\"";
    }
    // A device that was never given a name has the same default.
    EXPECT_EQ(PortAudioDevice().currentHostApiType(), paDirectSound);
}

TEST_F(PortAudioDeviceTest, StartsAnOutputOnlyFloatStreamInOrderAndStopsCleanly) {
    {
        // The inner block ends the device's life before the last check, which can then see whether
        // the destructor called PortAudio again.
        PortAudioDevice device;
        configureLikeTheGame(device, "ALSA");
        bool ok = false;
        EXPECT_EQ(startPrinting(device, ok), "");
        EXPECT_TRUE(ok);
        EXPECT_TRUE(device.isStarted());
        // The 8 is paALSA, the type asked for, not the index found, which is 0. Reading host API
        // or device information leaves no entry in this list.
        EXPECT_THAT(fake.calls, ElementsAre("Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8",
                                            "Pa_IsFormatSupported 44100", "Pa_OpenStream", "Pa_StartStream"));
        EXPECT_FALSE(fake.openedWithInput);
        // Asserted, because the fields of output below say nothing unless an output was passed.
        ASSERT_TRUE(fake.openedWithOutput);
        EXPECT_EQ(fake.output.device, 1);
        EXPECT_EQ(fake.output.channelCount, 2);
        EXPECT_EQ(fake.output.sampleFormat, paFloat32);
        EXPECT_DOUBLE_EQ(fake.output.suggestedLatency, 0.0625); // the device's high output latency
        EXPECT_EQ(fake.output.hostApiSpecificStreamInfo, nullptr);
        EXPECT_EQ(fake.openRate, 44100.0);
        // The fake holds 1234 in framesPerBuffer and flags until a stream is opened, so these two
        // checks cannot pass on values left at their defaults.
        EXPECT_EQ(fake.framesPerBuffer, paFramesPerBufferUnspecified);
        EXPECT_EQ(fake.flags, paNoFlag);
        // The user data is the device's own link to the receiver (see the forwarding test).
        EXPECT_NE(fake.userData, nullptr);

        fake.calls.clear();
        device.stop();
        // The fake calls the stream active, so it is stopped and not aborted; closing comes before
        // PortAudio is terminated.
        EXPECT_THAT(fake.calls, ElementsAre("Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"));
        EXPECT_FALSE(device.isStarted());

        fake.calls.clear();
        device.stop();
        EXPECT_THAT(fake.calls, IsEmpty()) << "a second stop";
    }
    EXPECT_THAT(fake.calls, IsEmpty()) << "the destructor after stop";
}

TEST_F(PortAudioDeviceTest, InputChannelsOpenTheDefaultInputWithItsHighLatency) {
    PortAudioDevice device;
    // No receiver and no sample rate are set here, so the start also has to work without them.
    device.setChannels(1, 2);
    device.setAudioApi("ALSA");
    bool ok = false;
    startPrinting(device, ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(fake.openedWithInput);
    EXPECT_EQ(fake.input.device, 0);
    EXPECT_EQ(fake.input.channelCount, 1);
    EXPECT_EQ(fake.input.sampleFormat, paFloat32);
    // Device 0 has 0.04 as its high input latency and device 1 has 0.05, so the value also shows
    // whose information was read.
    EXPECT_DOUBLE_EQ(fake.input.suggestedLatency, 0.04);
}

TEST_F(PortAudioDeviceTest, DestructorStopsARunningStreamAndNeverTouchesAnUnstartedOne) {
    {
        // Both the explicit stop and the destructor run on a device that never started, and
        // neither may reach PortAudio.
        PortAudioDevice device;
        device.stop();
    }
    EXPECT_THAT(fake.calls, IsEmpty());
    {
        PortAudioDevice device;
        configureLikeTheGame(device, "ALSA");
        bool ok = false;
        startPrinting(device, ok);
        // Cleared as the last step in the block, so the list checked below holds the destructor's
        // calls alone.
        fake.calls.clear();
    }
    EXPECT_THAT(fake.calls, ElementsAre("Pa_StopStream", "Pa_CloseStream", "Pa_Terminate"));
}

TEST_F(PortAudioDeviceTest, SecondStartFailsAndLeavesTheRunningStreamAlone) {
    PortAudioDevice device;
    configureLikeTheGame(device, "ALSA");
    bool ok = false;
    startPrinting(device, ok);
    ASSERT_TRUE(ok);
    fake.calls.clear();
    // ok is still true from the first start, so the false below can only come from this one. The
    // refusal is silent and happens before any recorded PortAudio call.
    EXPECT_EQ(startPrinting(device, ok), "");
    EXPECT_FALSE(ok);
    EXPECT_THAT(fake.calls, IsEmpty());
    EXPECT_TRUE(device.isStarted());

    // And it starts again after a stop.
    device.stop();
    startPrinting(device, ok);
    EXPECT_TRUE(ok);
}

TEST_F(PortAudioDeviceTest, StreamCallbackOnlyForwardsToTheReceiver) {
    PortAudioDevice device;
    configureLikeTheGame(device, "ALSA");
    bool ok = false;
    startPrinting(device, ok);
    ASSERT_TRUE(ok);
    // Asserted, since the test calls through this pointer itself, in the place of PortAudio's
    // audio thread.
    ASSERT_NE(fake.callback, nullptr);

    float in[4] = {};
    // Three frames of two channels make six floats. Seven is neither silence nor anything the
    // receiver writes, so a write by the device would show.
    float out[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(fake.callback(in, out, 3, nullptr, 0, fake.userData), paContinue);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(receiver.input, in);
    EXPECT_EQ(receiver.output, out);
    EXPECT_EQ(receiver.frameCount, 3u);
    EXPECT_EQ(out[5], 7.0f) << "the device leaves the buffer to the receiver";

    // A stream without user data runs on and touches nothing.
    EXPECT_EQ(fake.callback(in, out, 3, nullptr, paOutputUnderflow, nullptr), paContinue);
    EXPECT_EQ(receiver.calls, 1);

    // Neither does one whose receiver was taken away: it is silent.
    device.setCallback(nullptr);
    // The user data is still what the stream was opened with: a change of receiver has to reach a
    // running stream through it, without a new open.
    EXPECT_EQ(fake.callback(in, out, 3, nullptr, 0, fake.userData), paContinue);
    EXPECT_EQ(receiver.calls, 1);
    // All six floats are cleared, 3 frames times 2 channels, so the sevens from before are not
    // played as sound.
    EXPECT_THAT(out, testing::Each(0.0f));
    // A receiver set while the stream runs gets the next buffer.
    device.setCallback(&receiver);
    EXPECT_EQ(fake.callback(in, out, 3, nullptr, 0, fake.userData), paContinue);
    EXPECT_EQ(receiver.calls, 2);
}

TEST_F(PortAudioDeviceTest, MissingHostApiFallsBackToTheDefaultOneAndSaysSo) {
    PortAudioDevice device;
    // The fake has no CoreAudio, so the lookup gives paHostApiNotFound and the device goes to
    // default host API 0, which is ALSA with output device 1.
    configureLikeTheGame(device, "CoreAudio");
    bool ok = false;
    EXPECT_EQ(startPrinting(device, ok), "PortAudioDevice: CoreAudio not available, using ALSA.\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(fake.output.device, 1);

    // Where the named API is present, nothing is said.
    PortAudioDevice oss;
    configureLikeTheGame(oss, "OSS");
    // After a reset OSS is present but has no output device. Lending it device 1 lets the start
    // succeed on the named API.
    fake.hostApis[1].defaultOutputDevice = 1;
    EXPECT_EQ(startPrinting(oss, ok), "");
    EXPECT_TRUE(ok);
}

// Only paInvalidSampleRate makes the device try 48000; another error, here paInvalidChannelCount,
// is passed over and the stream opens at 44100. If 48000 is refused as well, the device prints a
// second line and still opens at 48000, which succeeds because the fake's openResult is left
// alone.
TEST_F(PortAudioDeviceTest, SampleRateFallback) {
    const struct {
        const char* label;
        std::function<PaError(double)> format;
        std::string printed;
        double rate;
    } cases[] = {
        {"44100 accepted", [](double) { return paFormatIsSupported; }, "", 44100.0},
        {"other error goes on", [](double) { return paInvalidChannelCount; }, "", 44100.0},
        {"only 48000 accepted", [](double r) { return r == 44100.0 ? paInvalidSampleRate : paFormatIsSupported; },
         "44100Hz samplerate not supported, using 48000Hz.\n", 48000.0},
        {"neither accepted", [](double) { return paInvalidSampleRate; },
         "44100Hz samplerate not supported, using 48000Hz.\n48000Hz not supported either?\n", 48000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetFakePortAudio();
        // Set after the reset, which would put back the default that accepts every rate.
        fake.formatResult = c.format;
        PortAudioDevice device;
        configureLikeTheGame(device, "ALSA");
        bool ok = false;
        EXPECT_EQ(startPrinting(device, ok), c.printed);
        EXPECT_TRUE(ok);
        EXPECT_EQ(fake.openRate, c.rate);
        // The device reports the rate in use, 48000 after a fallback, and not the 44100 it was
        // configured with.
        EXPECT_EQ(device.currentSampleRate(), c.rate);
    }
}

// Each case breaks one step of the start and lists the calls up to that step, followed by the
// undoing. A failed Pa_Initialize is not terminated, a failed open only terminates, and a failed
// start closes the stream first and then terminates.
TEST_F(PortAudioDeviceTest, FailedStartsSayOneLineUndoWhatTheyDidAndLeaveTheGameSilent) {
    const struct {
        const char* label;
        // Changes a freshly reset machine. Cutting devices to one, for example, leaves ALSA's
        // default output 1 out of range, so Pa_GetDeviceInfo gives null although the host API
        // still names a device.
        std::function<void(FakePortAudio&)> breakMachine;
        std::string printed;
        std::vector<std::string> calls;
    } cases[] = {
        {"PortAudio cannot start", [](FakePortAudio& f) { f.initializeResult = paInsufficientMemory; },
         "PortAudioDevice Error: Could not initialise.\n", {"Pa_Initialize"}},
        // A machine without any sound card: the default output is paNoDevice and
        // asking for its information gives nothing.
        {"no sound device at all", [](FakePortAudio& f) { f.hostApis[0].defaultOutputDevice = paNoDevice; },
         "PortAudioDevice Error: No output device.\n",
         {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8", "Pa_Terminate"}},
        {"default device without information", [](FakePortAudio& f) { f.devices.resize(1); },
         "PortAudioDevice Error: No output device.\n",
         {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8", "Pa_Terminate"}},
        {"no host API at all", [](FakePortAudio& f) { f.hostApis.clear(); },
         "PortAudioDevice Error: No audio interface available.\n",
         {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8", "Pa_Terminate"}},
        {"stream cannot open", [](FakePortAudio& f) { f.openResult = paInvalidDevice; },
         "PortAudioDevice Error: Could not open stream.\n",
         {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8", "Pa_IsFormatSupported 44100", "Pa_OpenStream",
          "Pa_Terminate"}},
        {"stream cannot start", [](FakePortAudio& f) { f.startResult = paDeviceUnavailable; },
         "PortAudioDevice Error: Could not start stream.\n",
         {"Pa_Initialize", "Pa_HostApiTypeIdToHostApiIndex 8", "Pa_IsFormatSupported 44100", "Pa_OpenStream",
          "Pa_StartStream", "Pa_CloseStream", "Pa_Terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetFakePortAudio();
        // Must follow the reset, which would otherwise mend the machine again.
        c.breakMachine(fake);
        {
            PortAudioDevice device;
            configureLikeTheGame(device, "ALSA");
            // Begins as true, so the false expected below has to come from start.
            bool ok = true;
            EXPECT_EQ(startPrinting(device, ok), c.printed);
            EXPECT_FALSE(ok);
            EXPECT_FALSE(device.isStarted());
            // Compares the whole list, so a clean-up call too many fails just as a missing one
            // does.
            EXPECT_EQ(fake.calls, c.calls);

            // The game stops its device at shutdown whatever start said.
            fake.calls.clear();
            device.stop();
        }
        // Covers both the stop above and the destructor at the end of the block: after a failed
        // start there is nothing left to undo.
        EXPECT_THAT(fake.calls, IsEmpty());
    }
}

} // namespace
