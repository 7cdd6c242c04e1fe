#pragma once

#include "audio/Drum.h"

/// Hand clap: smoothed noise in short bursts (plain: 4 bursts of about 138, 207, 276
/// and 345 frames, thin noise; variant: the last 2, dark noise) and then a full decay
/// of about 5512 frames. Its output is never negative.
class ClapSynth final : public Drum<ClapSynth> {
private:
    friend class Drum<ClapSynth>;
    void start(bool variant);
    bool nextFrame(float& v);

    int bursts = 3;
    float decay = 8.0f / 44100.0f;
    float history1 = 0.0f;
    float history2 = 0.0f;
    float smoothing = 0.999f;
};
