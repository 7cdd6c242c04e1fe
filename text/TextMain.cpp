// tindlebay-text: the adventure and its live music in a terminal, for screen
// readers, scripts and keeping a composition as a sound file.
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>

#include "audio/AudioSingleton.h"
#include "audio/DeviceSettings.h"
#include "audio/PortAudioCallback.h"
#include "audio/PortAudioDevice.h"
#include "audio/SequencerCursor.h"
#include "audio/StepTable.h"
#include "audio/WavFile.h"
#include "text/TerminalSession.h"
#include "text/TextOptions.h"
#include "util/ArgumentValues.h"
#include "util/Platform.h"
#include "util/RandomGenerator.h"

namespace {

// The device is looked after this often at least while the program waits for input.
constexpr int serviceIntervalMs = 100;

volatile sig_atomic_t stopRequested = 0;

void requestStop() { stopRequested = 1; }

int fail(const std::string& message, int status) {
    std::cout << "tindlebay-text: " << message << std::endl;
    return status;
}

/// Every buffer of the stream: cleared, then the engine's mix. Audio thread.
class EngineFeed : public PortAudioCallback {
public:
    void processAudio(const float*, float* output, unsigned long frameCount) override {
        std::memset(output, 0, frameCount * 2 * sizeof(float));
        AudioSingleton::instance().process(output, static_cast<int>(frameCount));
    }
};

/// Called from the input loop at least every serviceIntervalMs, on the main thread:
/// notices a sound server or device that went away and brings the music back while
/// the terminal waits for a line. Does nothing when the device never started.
void serviceAudio(PortAudioDevice& device) { device.update(); }

/// Feeds session the lines of standard input until it asks to stop, the input ends
/// or a stop signal arrives; never blocks longer than serviceIntervalMs.
void readCommands(TerminalSession& session, PortAudioDevice& device) {
    const bool prompt = platform::standardInputIsTerminal();
    std::string pending;
    bool ended = false;
    if (prompt)
        std::cout << "> " << std::flush;
    while (!stopRequested) {
        std::size_t lineEnd;
        while ((lineEnd = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, lineEnd);
            pending.erase(0, lineEnd + 1);
            if (!session.handleLine(line))
                return;
            if (prompt)
                std::cout << "> " << std::flush;
        }
        if (ended) {
            // A last line without its line break still counts.
            if (!pending.empty())
                session.handleLine(pending);
            return;
        }
        const platform::InputRead read = platform::readStandardInput(pending, serviceIntervalMs);
        serviceAudio(device);
        if (read == platform::InputRead::Failed)
            return;
        if (read == platform::InputRead::Ended)
            ended = true;
    }
}

} // namespace

int main(int argc, char** argv) {
    platform::keepLineEndsAsWritten();
    TextOptions options;
    std::string error;
    if (!parseTextArguments(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return fail(error, 2);
    if (options.help) {
        std::cout << textUsage() << std::flush;
        return 0;
    }

    std::string dataDirectory;
    if (!findDataDirectory(options.dataDirectory, dataDirectory, error))
        return fail(error, 2);

    // Opened now, so a path that cannot be written fails before the session, not after it.
    std::ofstream wav;
    if (!options.wavFile.empty()) {
        wav.open(options.wavFile, std::ios::binary | std::ios::trunc);
        if (!wav)
            return fail("cannot write \"" + options.wavFile + "\"", 1);
    }

    // Ctrl-C and a terminating signal end the session like the end of input, so the
    // stream stops cleanly and the music is still kept; a closed output must not
    // kill the program before it has written the file.
    platform::onStopRequest(requestStop);

    // Seeded before the engine exists: the engine's first draw picks the pitch file,
    // then the first adventure is placed, exactly as in the game and tindlebay-render.
    if (options.seed)
        RandomGenerator::instance().setState(*options.seed);
    AudioSingleton::setDataDirectory(dataDirectory);
    AudioSingleton& engine = AudioSingleton::instance();

    EngineFeed feed;
    PortAudioDevice device;
    configureGameDevice(device, &feed, options.audioApi);
    // A device that fails to start says so in one line; the adventure goes on silently.
    if (!options.noSound)
        device.start();

    TerminalSession session(engine, std::cout);
    session.begin();
    readCommands(session, device);
    const StepTable loop = session.loopToKeep();

    if (!options.noSound)
        device.stop();
    if (options.wavFile.empty())
        return 0;

    // Played again from the top by an engine of its own, with the pitches and patches
    // that played: after the stream stopped, and never on the audio thread.
    AudioSingleton replay(dataDirectory, engine.pitchTable());
    writeStepTable(replay, loop);
    if (!writeWavFile(
            wav, options.wavFile, [&](float* buffer, int frames) { replay.process(buffer, frames); },
            SequencerCursor::framesOfPasses(2), {512}, error))
        return fail(error, 1);
    return 0;
}
