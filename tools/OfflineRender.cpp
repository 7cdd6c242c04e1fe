/*
 * Reads what an offline render is told to do: its command line, and a text file of steps that
 * fills a StepTable. Both readers stop at the first fault and return false with a one-line reason
 * in error. What they had stored by then stays in the caller's object, so it is fit for use only
 * after true.
 */
#include "tools/OfflineRender.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "audio/WavFile.h"
#include "util/ArgumentValues.h"

namespace {

// Splits text at its commas: "64,0,512" gives 64, 0 and 512. The sizes are cleared first, so a
// list replaces what was there instead of adding to it.
bool parseBufferList(const std::string& text, std::vector<int>& sizes) {
    sizes.clear();
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = text.find(',', begin);
        int size = 0;
        // Without a further comma, comma is npos and the length is larger than what remains, so
        // substr takes the rest. After a trailing comma begin equals the text's length, which
        // substr still accepts.
        if (!parseWholeNumber(text.substr(begin, comma - begin), size) || size < 0 || size > maxBufferFrames)
            return false;
        sizes.push_back(size);
        if (comma == std::string::npos)
            return true;
        begin = comma + 1;
    }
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
            // The number is parsed straight into options, so one that is out of range is already
            // stored when it is refused.
            if (!parseWholeNumber(value, options.frames) || options.frames < 0 || options.frames > maxRenderFrames) {
                error = "--frames needs a whole number from 0 to " + std::to_string(maxRenderFrames) + ", not \"" +
                        value + "\"";
                return false;
            }
        } else if (!parseBufferList(value, options.bufferSizes)) {
            // Only --buffer reaches the last condition, which also stores the sizes when the list
            // is good.
            error = "--buffer needs comma-separated frame counts from 0 to " + std::to_string(maxBufferFrames) +
                    ", not \"" + value + "\"";
            return false;
        }
    }
    // The checks below span several flags and wait until all are read, so their order is free.
    // Help skips them: it needs no --out.
    if (options.help)
        return true;
    if (options.outputFile.empty()) {
        error = "--out FILE.wav is required";
        return false;
    }
    // Sizes of 0 may stand among others, but a list of nothing else adds up to 0 frames and could
    // never fill a longer render. With --frames 0 such a list passes.
    if (options.frames > 0 && std::none_of(options.bufferSizes.begin(), options.bufferSizes.end(),
                                           [](int size) { return size > 0; })) {
        error = "--buffer needs at least one size above 0";
        return false;
    }
    return true;
}

bool readStepTable(const std::string& path, StepTable& table, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read steps file \"" + path + "\"";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    for (int track = 0; track < StepWriter::trackCount; ++track) {
        if (!std::getline(file, line)) {
            // The track index equals the number of lines already read, so a file that stops after
            // five reports 5.
            error = "steps file \"" + path + "\" has " + std::to_string(track) + " lines, needs 8";
            return false;
        }
        ++lineNumber;
        std::istringstream words(line);
        std::string word;
        int count = 0;
        while (words >> word) {
            int value = 0;
            // The first four tracks take -1 to 7. For the others the limit is the largest 32-bit
            // int, so only the lower bound can refuse a number.
            const int highest = track < 4 ? 7 : 0x7FFFFFFF;
            // The count is tested first: a 17th word is refused before it is parsed, and the store
            // below stays inside its row.
            if (count >= StepWriter::stepCount || !parseWholeNumber(word, value) || value < -1 || value > highest) {
                error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) +
                        (count >= StepWriter::stepCount ? ": more than 16 values"
                                     : ": \"" + word + "\" is not " + (track < 4 ? "-1 to 7" : "-1 or above"));
                return false;
            }
            table[track][count++] = value;
        }
        // A blank line among the tracks is not skipped: it counts as a track with 0 values and
        // fails here.
        if (count < StepWriter::stepCount) {
            error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) + ": " + std::to_string(count) +
                    " values, needs 16";
            return false;
        }
    }
    // Blank lines after the last track are allowed, including the lone CR that a CR LF file leaves
    // on them.
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            error = "steps file \"" + path + "\" line " + std::to_string(lineNumber) + ": more than 8 lines";
            return false;
        }
    }
    return true;
}
