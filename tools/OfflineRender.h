#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

/// The pieces of tindlebay-render that need no engine: its command line, the step
/// table file, the WAV header and the loop that calls the engine buffer by buffer.

/// Frames per second of everything the engine renders.
constexpr int renderSampleRate = 44100;

/// The largest frame count whose 32-bit float stereo data still fits a WAV file.
constexpr std::int64_t maxRenderFrames = (0xFFFFFFFFll - 50) / 8;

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

/// For the flag at args[i], which must be one of valueFlags: moves i on to its value.
/// False with a one-line reason in error when the flag is unknown or is the last
/// argument. tindlebay-render and tindlebay-text read their value flags with it.
bool nextFlagValue(const std::vector<std::string>& args, std::size_t& i, const std::vector<std::string>& valueFlags,
                   std::string& error);

/// Reads a --seed value: a whole number from 0 to 4294967295. False with a one-line
/// reason in error otherwise. tindlebay-render and tindlebay-text share it.
bool parseSeed(const std::string& text, std::uint32_t& seed, std::string& error);

/// The folder holding synthPatches/ and pitches/: given, or the executable's folder
/// when given is empty. False with a one-line reason in error when it is no folder.
bool findDataDirectory(const std::string& given, std::string& folder, std::string& error);

/// 8 tracks x 16 steps, -1 for an empty cell.
using StepTable = std::array<std::array<int, 16>, 8>;

/// Reads 8 lines (tracks 0 to 7) of 16 whitespace-separated whole numbers; melodic
/// tracks 0 to 3 take -1 to 7, drum tracks 4 to 7 take -1 or above. Empty lines after
/// the eighth are allowed. False with a one-line reason in error otherwise.
bool readStepTable(const std::string& path, StepTable& table, std::string& error);

/// A RIFF/WAVE header for 32-bit IEEE float, 2 channels, 44100 Hz and the given number
/// of frames (format tag 3 with the fact chunk that non-PCM data asks for).
void writeWavHeader(std::ostream& out, std::uint32_t frames);

/// Size in bytes of what writeWavHeader writes.
constexpr int wavHeaderBytes = 58;

/// Renders a whole WAV file into out, just opened (binary, truncated) on path: the
/// header, then frames rendered by renderOffline, then closes it. When not all of it
/// could be written the partial file is removed and error holds a one-line reason.
bool writeWavFile(std::ofstream& out, const std::string& path, const std::function<void(float*, int)>& process,
                  std::int64_t frames, const std::vector<int>& bufferSizes, std::string& error);

/// Renders frames stereo frames: each call takes the next size of bufferSizes (cycling),
/// clears a buffer of that many frames (cut to the frames still needed), lets process
/// add into it and hands the result to append. A size of 0 makes a 0-frame call.
/// False, and nothing rendered, when frames are wanted but no size is above 0.
bool renderOffline(const std::function<void(float*, int)>& process, std::int64_t frames,
                   const std::vector<int>& bufferSizes, const std::function<void(const float*, int)>& append);
