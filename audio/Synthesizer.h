#pragma once

/// A drum: one hit at a time, started at a frame of the next buffer and falling
/// silent on its own. All operations run on the audio thread and allocate nothing.
class Synthesizer {
public:
    virtual ~Synthesizer() {}

    /// Adds the hit into an interleaved stereo buffer (left, right per frame),
    /// identically on both channels, from the triggered frame on.
    virtual void render(float* output, int frameCount) = 0;

    /// on = true starts a hit at frame frameOffset of the next render (restarting a
    /// sounding hit); variant picks the drum's second sound. on = false only
    /// switches the drum off.
    virtual void trigger(bool on, int frameOffset, bool variant) = 0;

    virtual bool isActive() = 0;

protected:
    bool active = false;
};
