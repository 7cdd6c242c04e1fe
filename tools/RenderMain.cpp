// tindlebay-render: plays the game's music offline into a WAV file, with the same
// engine, patches and pitch files the game uses, for listening and measuring.
#include <iostream>

#include "audio/AudioSingleton.h"
#include "audio/WavFile.h"
#include "game/EngineSteps.h"
#include "game/StepTable.h"
#include "tools/OfflineRender.h"
#include "util/ArgumentValues.h"
#include "util/RandomGenerator.h"

namespace {

const char* usage =
    "usage: tindlebay-render [--data DIR] [--seed N] [--steps FILE] [--frames N] [--buffer LIST] --out FILE.wav";

int fail(const std::string& message, int status) {
    std::cout << "tindlebay-render: " << message << std::endl;
    return status;
}

} // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderArguments(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return fail(error, 2);
    if (options.help) {
        std::cout << usage << std::endl;
        return 0;
    }

    std::string dataDirectory;
    if (!findDataDirectory(options.dataDirectory, dataDirectory, error) ||
        !AudioSingleton::checkDataFolder(dataDirectory, error))
        return fail(error, 2);

    StepTable table = emptyStepTable();
    if (!options.stepsFile.empty() && !readStepTable(options.stepsFile, table, error))
        return fail(error, 2);

    // Tried now, so a path that cannot be written fails before the rendering.
    const FileReplacement out(options.outputFile);
    if (!out.check(error))
        return fail(error, 1);

    // Seeded before the engine exists: the engine's first draw picks the pitch file.
    if (options.seed)
        RandomGenerator::instance().setState(*options.seed);
    AudioSingleton::setDataDirectory(dataDirectory);
    AudioSingleton& engine = AudioSingleton::instance();
    EngineSteps steps(engine);
    writeStepTable(steps, table);

    if (!writeWavFile(
            out, [&](float* buffer, int frames) { engine.process(buffer, frames); }, options.frames,
            options.bufferSizes, error))
        return fail(error, 1);
    return 0;
}
