#include "tools/OfflineRender.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>

#include "util/FilePath.h"
#include "util/Platform.h"

namespace {

template <typename Number>
bool parseWhole(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    auto [stop, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && stop == end && !text.empty();
}

bool parseBufferList(const std::string& text, std::vector<int>& sizes) {
    sizes.clear();
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = text.find(',', begin);
        int size = 0;
        if (!parseWhole(text.substr(begin, comma - begin), size) || size < 0 || size > maxBufferFrames)
            return false;
        sizes.push_back(size);
        if (comma == std::string::npos)
            return true;
        begin = comma + 1;
    }
}

void put16(std::ostream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void put32(std::ostream& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.write(bytes, 4);
}

} // namespace

bool parseRenderArguments(const std::vector<std::string>& args, RenderOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            options.help = true;
            continue;
        }
        if (!nextFlagValue(args, i, {"--data", "--seed", "--steps", "--frames", "--buffer", "--out"}, error))
            return false;
        const std::string& value = args[i];
        if (flag == "--data") {
            options.dataDirectory = value;
        } else if (flag == "--steps") {
            options.stepsFile = value;
        } else if (flag == "--out") {
            options.outputFile = value;
        } else if (flag == "--seed") {
            std::uint32_t seed = 0;
            if (!parseSeed(value, seed, error))
                return false;
            options.seed = seed;
        } else if (flag == "--frames") {
            if (!parseWhole(value, options.frames) || options.frames < 0 || options.frames > maxRenderFrames) {
                error = "--frames needs a whole number from 0 to " + std::to_string(maxRenderFrames) + ", not \"" +
                        value + "\"";
                return false;
            }
        } else if (!parseBufferList(value, options.bufferSizes)) {
            error = "--buffer needs comma-separated frame counts from 0 to " + std::to_string(maxBufferFrames) +
                    ", not \"" + value + "\"";
            return false;
        }
    }
    if (options.help)
        return true;
    if (options.outputFile.empty()) {
        error = "--out FILE.wav is required";
        return false;
    }
    if (options.frames > 0 && std::none_of(options.bufferSizes.begin(), options.bufferSizes.end(),
                                           [](int size) { return size > 0; })) {
        error = "--buffer needs at least one size above 0";
        return false;
    }
    return true;
}

bool nextFlagValue(const std::vector<std::string>& args, std::size_t& i, const std::vector<std::string>& valueFlags,
                   std::string& error) {
    const std::string& flag = args[i];
    if (std::find(valueFlags.begin(), valueFlags.end(), flag) == valueFlags.end()) {
        error = "unknown argument \"" + flag + "\" (try --help)";
        return false;
    }
    if (i + 1 >= args.size()) {
        error = flag + " needs a value";
        return false;
    }
    ++i;
    return true;
}

bool parseSeed(const std::string& text, std::uint32_t& seed, std::string& error) {
    if (parseWhole(text, seed))
        return true;
    error = "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
    return false;
}

bool findDataDirectory(const std::string& given, std::string& folder, std::string& error) {
    folder = given.empty() ? FilePath::executableDirectory() : given;
    // Asked of the platform layer: it takes the folder as UTF-8 on every system.
    if (platform::pathStatus(folder).kind == platform::PathStatus::Kind::Directory)
        return true;
    error = "data folder \"" + folder + "\" not found";
    return false;
}

bool readStepTable(const std::string& path, StepTable& table, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read steps file \"" + path + "\"";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    for (int track = 0; track < 8; ++track) {
        if (!std::getline(file, line)) {
            error = "steps file \"" + path + "\" has " + std::to_string(track) + " lines, needs 8";
            return false;
        }
        ++lineNumber;
        std::istringstream words(line);
        std::string word;
        int count = 0;
        while (words >> word) {
            int value = 0;
            const int highest = track < 4 ? 7 : 0x7FFFFFFF;
            if (count >= 16 || !parseWhole(word, value) || value < -1 || value > highest) {
                error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) +
                        (count >= 16 ? ": more than 16 values"
                                     : ": \"" + word + "\" is not " + (track < 4 ? "-1 to 7" : "-1 or above"));
                return false;
            }
            table[track][count++] = value;
        }
        if (count < 16) {
            error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) + ": " + std::to_string(count) +
                    " values, needs 16";
            return false;
        }
    }
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) + ": more than 8 lines";
            return false;
        }
    }
    return true;
}

void writeWavHeader(std::ostream& out, std::uint32_t frames) {
    const std::uint32_t dataBytes = frames * 8;
    out.write("RIFF", 4);
    put32(out, wavHeaderBytes - 8 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put32(out, 18);
    put16(out, 3); // IEEE float
    put16(out, 2);
    put32(out, renderSampleRate);
    put32(out, renderSampleRate * 8);
    put16(out, 8);
    put16(out, 32);
    put16(out, 0);
    out.write("fact", 4);
    put32(out, 4);
    put32(out, frames);
    out.write("data", 4);
    put32(out, dataBytes);
}

bool renderOffline(const std::function<void(float*, int)>& process, std::int64_t frames,
                   const std::vector<int>& bufferSizes, const std::function<void(const float*, int)>& append) {
    if (frames > 0 && std::none_of(bufferSizes.begin(), bufferSizes.end(), [](int size) { return size > 0; }))
        return false;
    const int largest = bufferSizes.empty() ? 0 : *std::max_element(bufferSizes.begin(), bufferSizes.end());
    std::vector<float> buffer(2 * static_cast<std::size_t>(std::max(largest, 1)));
    std::int64_t remaining = frames;
    for (std::size_t call = 0; remaining > 0; ++call) {
        const int size = static_cast<int>(std::min<std::int64_t>(bufferSizes[call % bufferSizes.size()], remaining));
        std::fill(buffer.begin(), buffer.begin() + 2 * size, 0.0f);
        process(buffer.data(), size);
        append(buffer.data(), size);
        remaining -= size;
    }
    return true;
}

// Samples go to the file as they lie in memory, which WAV wants little-endian.
static_assert(std::endian::native == std::endian::little);

bool writeWavFile(std::ofstream& out, const std::string& path, const std::function<void(float*, int)>& process,
                  std::int64_t frames, const std::vector<int>& bufferSizes, std::string& error) {
    writeWavHeader(out, static_cast<std::uint32_t>(frames));
    renderOffline(process, frames, bufferSizes, [&](const float* buffer, int count) {
        out.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(count) * 8);
    });
    out.close();
    if (out)
        return true;
    std::remove(path.c_str());
    error = "could not write all of \"" + path + "\"";
    return false;
}
