/*
 * Fills a fixed set of voices from patch text, hands each new note to an idle voice and mixes the
 * sounding ones. Loading flows from load through readPatchFile and loadText to loadFrom, which
 * checks the parameter count before it touches a voice and then sets every voice alike. Each
 * voice's active flag is what links the playing side: noteOn looks for a clear one, while render
 * and activeVoiceCount pick those set.
 */
#include "audio/PolyphonicSynth.h"

#include "audio/TextFields.h"
#include "util/TextIO.h"

using textio::printLine;

std::optional<std::string> PolyphonicSynth::readPatchFile(const std::string& path) { return textio::readFile(path); }

void PolyphonicSynth::load(const std::string& path) { loadText(readPatchFile(path), path); }

void PolyphonicSynth::loadText(const std::optional<std::string>& text, const std::string& name) {
    if (!text) {
        printLine("PolyphonicSynth: Could not open patch file: " + name);
        return;
    }
    loadFrom(*text, name);
}

void PolyphonicSynth::loadFrom(std::string_view in, const std::string& path) {
    std::string line;
    bool more = true;
    int linesRead = 0;
    while (more && linesRead < 23) {
        more = readTextLine(in, line);
        ++linesRead;
    }
    // Line 23: the count from column 26 up to, not including, the line's last character.
    int count = 0;
    // The size test comes first because substr throws when its start lies past the end, and size()
    // - 27 would wrap. A 30-character line yields the three characters at columns 26 to 28.
    if (linesRead < 23 || line.size() < 28 ||
        !parseLeadingInt(std::string_view(line).substr(26, line.size() - 27), count)) {
        printLine("PolyphonicSynth: Could not read the parameter count in patch file: " + path);
        return;
    }
    if (count != voices[0].getParameterCount()) {
        printLine("PolyphonicSynth: Number of parameters in file does not match synth's "
                  "number of parameters.");
        return;
    }
    for (int i = 0; i < 2 && more; ++i)
        more = readTextLine(in, line);

    float value = 0.0f;
    bool haveValue = false;
    for (int index = 0; more; ++index) {
        more = readTextLine(in, line);
        // A last line that ends without a line feed still holds text, so it is applied before the
        // loop ends.
        if (!more && line.empty())
            break; // end of file before the closing line
        if (!line.empty() && line[0] == '}')
            break;
        const std::string_view text(line);
        // The size is unsigned: without the test, a one-character line would wrap and be read
        // whole. "0.75f," is cut to "0.75". A line without a number still uses up its index.
        if (parseLeadingFloat(text.substr(0, text.size() >= 2 ? text.size() - 2 : 0), value))
            haveValue = true;
        // Without any number yet the parameter keeps its default.
        if (!haveValue)
            continue;
        const std::string name = voices[0].getParameterName(index);
        for (SimpleSynth& voice : voices)
            voice.setParameter(name, value, true);
    }
}

void PolyphonicSynth::noteOn(float pitch, int frameOffset) {
    for (SimpleSynth& voice : voices) {
        if (!voice.active) {
            // Returning here keeps the note on one voice; otherwise every idle voice would start
            // it.
            voice.noteOn(pitch, frameOffset);
            return;
        }
    }
}

void PolyphonicSynth::render(float* output, int frameCount) {
    // Sounding voices in index order, a group at a time: the same sum, in the same
    // order, as rendering each voice in turn.
    SimpleSynth* group[SimpleSynth::groupSize];
    int count = 0;
    for (SimpleSynth& voice : voices) {
        if (!voice.active)
            continue;
        group[count++] = &voice;
        // Emptying the group as soon as it is full keeps the next write inside the array.
        if (count == SimpleSynth::groupSize) {
            SimpleSynth::renderTogether(group, count, output, frameCount);
            count = 0;
        }
    }
    if (count > 0)
        SimpleSynth::renderTogether(group, count, output, frameCount);
}

int PolyphonicSynth::activeVoiceCount() const {
    int count = 0;
    for (const SimpleSynth& voice : voices)
        count += voice.active ? 1 : 0;
    return count;
}
