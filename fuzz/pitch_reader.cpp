// Pitch files: any bytes read by AudioSingleton::readPitchFile into a table that
// already holds marker values. One entry per line from entry 0, at most 8; entries
// past the file's lines keep their values; a line without any digit repeats the entry
// before it (entry 0 keeps its marker); every stored value is finite; a plain decimal
// number is stored halved.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "audio/AudioSingleton.h"

namespace {

constexpr int pitchCount = AudioSingleton::pitchCount;
constexpr std::size_t longestLine = 255;

bool hasDigit(const std::string& line) {
    return line.find_first_of("0123456789") != std::string::npos;
}

/// A number whose reading no two decimal parsers could disagree on: optional blanks,
/// optional minus, digits, optionally a point and digits, then nothing that could
/// continue a number. False for anything else.
bool plainDecimal(const std::string& line, double& value) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return false;
    const std::size_t start = i;
    if (line[i] == '-')
        ++i;
    const std::size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    if (i == digits || i - digits > 30)
        return false;
    if (i < line.size() && line[i] == '.') {
        ++i;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            ++i;
    }
    if (i < line.size() && std::strchr("0123456789.eExXpP", line[i]))
        return false;
    value = std::strtod(line.substr(start, i - start).c_str(), nullptr);
    return std::isfinite(static_cast<float>(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/pitches.txt";
    writeWholeFile(path, data, size);

    constexpr std::array<float, pitchCount> markers = {-11.0f, -12.0f, -13.0f, -14.0f,
                                                       -15.0f, -16.0f, -17.0f, -18.0f};
    std::array<float, pitchCount> table = markers;
    AudioSingleton::readPitchFile(path, table);

    // An empty file still has one (empty) line; a file ending in a line feed has an
    // empty last line.
    const std::vector<std::string> lines = splitAt(std::string(reinterpret_cast<const char*>(data), size), '\n');
    for (std::size_t entry = 0; entry < pitchCount; ++entry) {
        const float value = table[entry];
        FUZZ_CHECK(std::isfinite(value), "every entry is a finite number");
        if (entry >= lines.size()) {
            FUZZ_CHECK(value == markers[entry], "entries past the last line are left alone");
            continue;
        }
        // A carriage return is no digit and ends a plain number, so it can stay.
        const std::string line = lines[entry].substr(0, longestLine);
        const float previous = entry == 0 ? markers[0] : table[entry - 1];
        double number = 0.0;
        if (!hasDigit(line))
            FUZZ_CHECK(value == previous, "a line without a number repeats the entry before it");
        else if (plainDecimal(line, number))
            FUZZ_CHECK(value == static_cast<float>(number) * 0.5f, "a plain number is stored halved");
    }
    return 0;
}
