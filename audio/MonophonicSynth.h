#pragma once

#include <string>

/// A one-note voice with named parameters (the names patch files use).
/// render and noteOn run on the audio thread; the parameter calls on the main thread
/// while the engine is built.
class MonophonicSynth {
public:
    virtual ~MonophonicSynth() {}

    /// Adds the note into an interleaved stereo buffer.
    virtual void render(float* output, int frameCount) = 0;
    /// Starts a note of pitch hertz (times the octave factor) at frame frameOffset.
    virtual void noteOn(float pitch, int frameOffset) = 0;
    /// Sets a parameter by exact name; raw = false maps a control position first.
    /// An unknown name changes nothing.
    virtual void setParameter(const std::string& name, float value, bool raw) = 0;
    virtual int getParameterCount() = 0;
    /// The stored value (flags as 0 or 1); 0 outside 0 to count - 1.
    virtual float getParameter(int index) = 0;
    /// The name of a parameter; empty outside 0 to count - 1.
    virtual std::string getParameterName(int index) = 0;
};
