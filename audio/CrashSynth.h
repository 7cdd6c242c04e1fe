#pragma once

#include "audio/DrumFrames.h"
#include "audio/Synthesizer.h"

/// Crash cymbal: high-pass noise fading out while the ringing of a short feedback
/// delay line (64 frames) fades in. Plain: 22050 frames (0.5 s); variant: 14700 frames
/// with darker noise. The delay line and the noise history carry over between hits.
class CrashSynth final : public Synthesizer {
public:
    CrashSynth() = default;
    void render(float* output, int frameCount) override;
    void trigger(bool on, int frameOffset, bool variant) override;
    bool isActive() override { return active; }

private:
    template <class Drum>
    friend void renderDrumFrames(Drum&, int&, float*, int);
    bool nextFrame(float& v);

    static constexpr int delayLength = 64;

    int startFrame = 0;
    float level = 0.0f;
    float decay = 3.0f / 44100.0f;
    float previous = 0.0f;
    float smoothing = 0.99f;
    float delayLine[delayLength] = {};
    float feedback = 0.8f;
    int writeIndex = 0;
    float delay = 0.1f; // in frames
};
