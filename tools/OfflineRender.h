#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/StepTable.h"

/// The pieces of tindlebay-render that need no engine: its command line and the step
/// table file. WAV writing and the step table live beside the engine (audio/), the
/// shared argument helpers in util/.

/// The largest single engine call the tool makes.
constexpr int maxBufferFrames = 1 << 20;

struct RenderOptions {
    std::string dataDirectory;          // empty: the executable's folder
    std::optional<std::uint32_t> seed;  // none: the generator keeps its clock seed
    std::string stepsFile;              // empty: every cell stays -1
    std::int64_t frames = 176400;
    std::vector<int> bufferSizes{512};
    std::string outputFile;
    bool help = false;
};

/// Reads the arguments (without the program name). False with a one-line reason in
/// error when an argument is unknown, lacks its value or holds a bad value.
bool parseRenderArguments(const std::vector<std::string>& args, RenderOptions& options, std::string& error);

/// Reads 8 lines (tracks 0 to 7) of 16 whitespace-separated whole numbers; melodic
/// tracks 0 to 3 take -1 to 7, drum tracks 4 to 7 take -1 or above. Empty lines after
/// the eighth are allowed. False with a one-line reason in error otherwise.
bool readStepTable(const std::string& path, StepTable& table, std::string& error);
