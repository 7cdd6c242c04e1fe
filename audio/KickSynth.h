#pragma once

#include "audio/DrumFrames.h"
#include "audio/Synthesizer.h"

/// Bass drum: a sine-like oscillator on the diamond |x| + |y| = 1 whose pitch glides
/// from about 146.83 Hz (variant: 110 Hz) down towards 50 Hz, through a tanh, under a
/// level falling from 1 to 0 in about 5513 frames (0.125 s).
class KickSynth final : public Synthesizer {
public:
    KickSynth();
    void render(float* output, int frameCount) override;
    void trigger(bool on, int frameOffset, bool variant) override;
    bool isActive() override { return active; }

private:
    template <class Drum>
    friend void renderDrumFrames(Drum&, int&, float*, int);
    bool nextFrame(float& v);

    int startFrame = 0;
    float level = 0.0f;
    float decay;
    float x = 1.0f;
    float y = 0.0f;
    float coefficient;
    float startCoefficients[2];
    int variantIndex = 0;
    float endCoefficient;
};
