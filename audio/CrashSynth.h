#pragma once

#include "audio/Drum.h"

/// Crash cymbal: high-pass noise fading out while the ringing of a short feedback
/// delay line (64 frames) fades in. Plain: about 22050 frames (0.5 s); variant: about
/// 14700 frames with darker noise. The delay line and the noise history carry over
/// between hits.
class CrashSynth final : public Drum<CrashSynth> {
private:
    friend class Drum<CrashSynth>;
    void start(bool variant);
    bool nextFrame(float& v);

    static constexpr int delayLength = 64;

    float decay = 3.0f / 44100.0f;
    float previous = 0.0f;
    float smoothing = 0.99f;
    float delayLine[delayLength] = {};
    float feedback = 0.8f;
    int writeIndex = 0;
    float delay = 0.1f; // in frames
};
