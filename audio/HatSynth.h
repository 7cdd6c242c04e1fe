#pragma once

#include "audio/Drum.h"

/// Hi-hat: first-difference (high-pass) noise under a convex decay of about 5513
/// frames; the variant's difference is softer (0.7 instead of 1.0).
class HatSynth final : public Drum<HatSynth> {
private:
    friend class Drum<HatSynth>;
    void start(bool variant);
    bool nextFrame(float& v);

    float decay = 8.0f / 44100.0f;
    float previous = 0.0f;
    float smoothing = 1.0f;
};
