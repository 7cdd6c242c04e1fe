#pragma once

#include "audio/DrumFrames.h"
#include "audio/Synthesizer.h"

/// Hi-hat: first-difference (high-pass) noise under a convex decay of about 5513
/// frames; the variant's difference is softer (0.7 instead of 1.0).
class HatSynth final : public Synthesizer {
public:
    HatSynth() = default;
    void render(float* output, int frameCount) override;
    void trigger(bool on, int frameOffset, bool variant) override;
    bool isActive() override { return active; }

private:
    template <class Drum>
    friend void renderDrumFrames(Drum&, int&, float*, int);
    bool nextFrame(float& v);

    int startFrame = 0;
    float level = 0.0f;
    float decay = 8.0f / 44100.0f;
    float previous = 0.0f;
    float smoothing = 1.0f;
};
