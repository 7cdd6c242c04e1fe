#pragma once

#include "audio/Synthesizer.h"

/// What the four drums share: a hit starts at a frame of the next buffer with its
/// level at 1, the drum's own frames are added to both channels from there on, and
/// the hit ends (in mid-buffer if need be) when the drum's level runs out.
///
/// A drum class D derives from Drum<D> and provides, for this class only:
///   void start(bool variant)  - its own resets when a hit starts (after the level)
///   bool nextFrame(float& v)  - advances one frame; false at the end of the hit
template <class D>
class Drum : public Synthesizer {
public:
    void render(float* output, int frameCount) final {
        int i = startFrame;
        if (i >= frameCount) {
            startFrame = 0;
            return;
        }
        for (; i < frameCount; ++i) {
            float v;
            if (!static_cast<D*>(this)->nextFrame(v)) {
                trigger(false, 0, false);
                startFrame = 0;
                return;
            }
            output[2 * i] += v;
            output[2 * i + 1] += v;
        }
        // Later buffers are rendered from their first frame.
        startFrame = 0;
    }

    void trigger(bool on, int frameOffset, bool variant) final {
        active = on;
        if (!on)
            return;
        startFrame = frameOffset < 0 ? 0 : frameOffset; // no frames before the buffer
        level = 1.0f;
        static_cast<D*>(this)->start(variant);
    }

    bool isActive() final { return active; }

protected:
    int startFrame = 0;
    float level = 0.0f;
};
