// tindlebay-text: the adventure and its live music in a terminal, for screen
// readers, scripts and keeping a composition as a sound file.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "audio/AudioSingleton.h"
#include "audio/DeviceSettings.h"
#include "audio/PortAudioCallback.h"
#include "audio/PortAudioDevice.h"
#include "audio/SequencerCursor.h"
#include "audio/WavFile.h"
#include "game/EngineSteps.h"
#include "game/StepTable.h"
#include "text/DescriptorOutput.h"
#include "text/LineReader.h"
#include "text/TerminalProcess.h"
#include "text/TerminalSession.h"
#include "text/TextOptions.h"
#include "util/ArgumentValues.h"
#include "util/FileReplacement.h"
#include "util/RandomGenerator.h"

namespace {

// The device is looked after this often at least while the program waits for input.
constexpr int serviceIntervalMs = 100;

int fail(const std::string& message, int status) {
    std::cerr << "tindlebay-text: " << message << std::endl;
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

/// Feeds session the lines of standard input until it asks to stop, the input ends,
/// a stop signal arrives or the output fails; never blocks longer than
/// serviceIntervalMs. With a terminal for input each line gets the prompt "> ";
/// without one, echo writes each line after it, as a terminal would have shown it.
void readCommands(TerminalSession& session, DescriptorOutput& out, PortAudioDevice& device, bool echo) {
    const bool prompt = isTerminal(0);
    LineReader input(0);
    std::string line;
    bool prompted = false;
    while (out && !stopRequested()) {
        if (prompt && !prompted) {
            out << "> " << std::flush;
            prompted = true;
            continue;
        }
        const LineReader::Result result = input.next(line, serviceIntervalMs);
        serviceAudio(device);
        if (result == LineReader::Result::ended)
            return;
        if (result == LineReader::Result::waiting)
            continue;
        if (echo && !prompt) {
            // (A line break of another system's text file is no part of the command.)
            const std::size_t shown = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
            out << "> ";
            out.write(line.data(), static_cast<std::streamsize>(shown)) << '\n';
        }
        if (!session.handleLine(line))
            return;
        prompted = false;
    }
}

/// Writes loop, played from the top by an engine of its own with the pitches and
/// patches that played, two passes long, as the WAV file wav. After the stream has
/// stopped, and never on the audio thread.
bool keepLoop(const FileReplacement& wav, const std::string& dataDirectory,
              const std::array<float, AudioSingleton::pitchCount>& pitches, const StepTable& loop, std::string& error) {
    AudioSingleton replay(dataDirectory, pitches);
    EngineSteps steps(replay);
    writeStepTable(steps, loop);
    return writeWavFile(
        wav, [&](float* buffer, int count) { replay.process(buffer, count); }, SequencerCursor::framesOfPasses(2), {512},
        error);
}

} // namespace

int main(int argc, char** argv) {
    makeStandardDescriptorsValid();
    // From the start, so that the first line printed shows a stop signal will end the
    // session cleanly, and a closed output is a failed write rather than death.
    catchStopSignals();
    DescriptorOutput out(takeStandardOutput(), stopRequested);

    TextOptions options;
    std::string error;
    if (!parseTextArguments(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return fail(error, 2);
    if (options.help) {
        out << textUsage() << std::flush;
        return out ? 0 : fail(std::string("cannot write to standard output: ") + std::strerror(out.failure()), 1);
    }

    std::string dataDirectory;
    if (!findDataDirectory(options.dataDirectory, dataDirectory, error) || !AudioSingleton::checkDataFolder(dataDirectory, error))
        return fail(error, 2);

    // Tried now, so a path that cannot be written fails before the session, not after it.
    const FileReplacement wav(options.wavFile);
    if (!options.wavFile.empty() && !wav.check(error))
        return fail(error, 1);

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

    // A stop signal, a closed output and the end of input all end the session here,
    // and the music is kept in each case.
    EngineSteps steps(engine);
    TerminalSession session(steps, out);
    session.begin();
    readCommands(session, out, device, options.echo);
    const StepTable loop = session.loopToKeep();
    // The shell's prompt starts on a line of its own after ours (end of input or
    // Ctrl-C at the prompt).
    if (out && !out.atLineStart())
        out << '\n' << std::flush;

    if (!options.noSound)
        device.stop();

    int status = 0;
    if (!out)
        status = fail(std::string("cannot write to standard output: ") + std::strerror(out.failure()), 1);
    if (!options.wavFile.empty() && !keepLoop(wav, dataDirectory, engine.pitchTable(), loop, error))
        status = fail(error, 1);
    return status;
}
