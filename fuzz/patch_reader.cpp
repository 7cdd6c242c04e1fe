// Patch files: any bytes loaded by PolyphonicSynth::load from a file. All 32 voices
// must end with the same parameters; a file without the right count on line 23 changes
// nothing; parameters past the value lines keep their defaults. A note is then played
// so the sanitizers see the voice run on whatever the file set.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "audio/PolyphonicSynth.h"

namespace {

constexpr int parameterCount = SimpleSynth::parameterCount;
constexpr int countLine = 22;       // line 23, counted from 0
constexpr int firstValueLine = 25;  // line 26

std::vector<float> parametersOf(SimpleSynth& voice) {
    std::vector<float> values(parameterCount);
    for (int i = 0; i < parameterCount; ++i)
        values[i] = voice.getParameter(i);
    return values;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

/// Lines as the reader sees them: split at line feeds, a carriage return before the
/// feed dropped; an empty piece after the last feed is no line.
std::vector<std::string> fileLines(const std::string& bytes) {
    std::vector<std::string> lines = splitAt(bytes, '\n');
    if (lines.back().empty())
        lines.pop_back();
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

/// The parameter count of line 23: from column 26 up to the line's last character.
bool countMatches(const std::vector<std::string>& lines) {
    if (lines.size() <= countLine || lines[countLine].size() < 28)
        return false;
    const std::string& line = lines[countLine];
    int count = 0;
    return decimalIntPrefix(line.substr(26, line.size() - 27), count) && count == parameterCount;
}

/// Value lines from line 26 up to a line starting with "}" or the end of the file.
int valueLineCount(const std::vector<std::string>& lines) {
    int count = 0;
    for (std::size_t i = firstValueLine; i < lines.size() && (lines[i].empty() || lines[i][0] != '}'); ++i)
        ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/patch.inl";
    writeWholeFile(path, data, size);

    PolyphonicSynth synth;
    const std::vector<float> defaults = parametersOf(synth.voice(0));
    synth.load(path);

    const std::vector<float> first = parametersOf(synth.voice(0));
    for (int v = 1; v < PolyphonicSynth::voiceCount; ++v)
        FUZZ_CHECK(sameBits(parametersOf(synth.voice(v)), first), "all 32 voices share one sound");
    for (const float value : first)
        FUZZ_CHECK(std::isfinite(value), "a patch never sets a value that is not a number");

    const std::vector<std::string> lines = fileLines(std::string(reinterpret_cast<const char*>(data), size));
    if (!countMatches(lines)) {
        FUZZ_CHECK(sameBits(first, defaults), "a file without the count 16 on line 23 changes nothing");
    } else {
        const int set = valueLineCount(lines);
        for (int i = set; i < parameterCount; ++i)
            FUZZ_CHECK(std::memcmp(&first[i], &defaults[i], sizeof(float)) == 0,
                       "parameters past the value lines keep their defaults");
    }

    // Two overlapping notes over two short buffers, the way the engine drives an
    // instrument; the note starts are where odd values show.
    std::vector<float> buffer(2 * 256, 0.0f);
    synth.noteOn(220.0f, 0);
    synth.noteOn(330.0f, 100);
    for (int block = 0; block < 2; ++block)
        synth.render(buffer.data(), 256);
    return 0;
}
