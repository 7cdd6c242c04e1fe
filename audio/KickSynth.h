#pragma once

#include "audio/Drum.h"

/// Bass drum: a sine-like oscillator on the diamond |x| + |y| = 1 whose pitch glides
/// from about 146.83 Hz (variant: 110 Hz) down towards 50 Hz, through a tanh, under a
/// level falling from 1 to 0 in about 5513 frames (0.125 s).
class KickSynth final : public Drum<KickSynth> {
public:
    KickSynth();

private:
    friend class Drum<KickSynth>;
    void start(bool variant);
    bool nextFrame(float& v);

    float decay;
    float x = 1.0f;
    float y = 0.0f;
    float coefficient;
    float startCoefficients[2];
    int variantIndex = 0;
    float endCoefficient;
};
