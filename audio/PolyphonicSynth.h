#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "audio/SimpleSynth.h"

/// One melodic instrument: 32 identical SimpleSynth voices sharing one sound, so that
/// the notes of a track can overlap. A new note takes the first idle voice; when all
/// 32 are sounding the note is dropped.
///
/// Threads: load on the main thread while the engine is built; noteOn and render on
/// the audio thread (no allocation, no lock).
class PolyphonicSynth {
public:
    static constexpr int voiceCount = 32;

    PolyphonicSynth() = default;

    /// Reads a patch file into all 32 voices. Layout (lines counted from 1, columns
    /// from 0, a carriage return before the line feed ignored):
    ///   lines 1-22   ignored
    ///   line 23      the parameter count, from column 26 up to the line's last
    ///                character (excluded); must be 16
    ///   lines 24-25  ignored
    ///   line 26 on   one value per line in parameter order, read from the line
    ///                without its last two characters; a line holding no number
    ///                repeats the value before it
    ///   a line starting with "}" ends the list.
    /// A wrong count prints one line and changes nothing. A missing file or one too
    /// short to hold a count prints one line and changes nothing. Fewer value lines
    /// leave the rest at their defaults; extra ones are ignored; a file ending before
    /// "}" keeps what it set.
    void load(const std::string& path);

    /// The same from a patch file's text held in memory (the browser's worklet has no
    /// files); name stands for the file in the messages, and no text at all counts as
    /// a missing file.
    void loadText(const std::optional<std::string>& text, const std::string& name);

    /// The whole text of a patch file; none when it cannot be opened. Prints nothing.
    static std::optional<std::string> readPatchFile(const std::string& path);

    /// Starts a note (pitch in hertz, frame of the current buffer) on the first idle voice.
    void noteOn(float pitch, int frameOffset);

    /// Adds every sounding voice into the interleaved stereo buffer.
    void render(float* output, int frameCount);

    /// Number of voices currently sounding.
    int activeVoiceCount() const;

    /// Voice 0 to 31, for tests and tools.
    SimpleSynth& voice(int index) { return voices[index]; }

private:
    void loadFrom(std::string_view text, const std::string& name);

    SimpleSynth voices[voiceCount];
};
