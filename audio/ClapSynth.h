#pragma once

#include "audio/DrumFrames.h"
#include "audio/Synthesizer.h"

/// Hand clap: smoothed noise in short bursts (plain: 4 bursts of about 138, 207, 276
/// and 345 frames, thin noise; variant: the last 2, dark noise) and then a full decay
/// of about 5512 frames. Its output is never negative.
class ClapSynth final : public Synthesizer {
public:
    ClapSynth() = default;
    void render(float* output, int frameCount) override;
    void trigger(bool on, int frameOffset, bool variant) override;
    bool isActive() override { return active; }

private:
    template <class Drum>
    friend void renderDrumFrames(Drum&, int&, float*, int);
    bool nextFrame(float& v);

    int startFrame = 0;
    int bursts = 3;
    float level = 0.0f;
    float decay = 8.0f / 44100.0f;
    float history1 = 0.0f;
    float history2 = 0.0f;
    float smoothing = 0.999f;
};
