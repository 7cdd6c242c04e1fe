/*
 * Turns noise into a crash by subtracting part of the previous noise sample, feeding the result
 * through a circular delay line and crossfading from the one to the other as the level falls.
 */
#include "audio/CrashSynth.h"

#include "audio/EnvelopeCurves.h"
#include "util/RandomGenerator.h"

void CrashSynth::start(bool variant) {
    if (variant) {
        smoothing = 0.999f;
    } else {
        smoothing = 0.9f;
        // Drum::trigger sets the level to 1 before start, so this value stands; at the same decay
        // it makes the hit half as long again.
        level = 1.5f;
    }
}

bool CrashSynth::nextFrame(float& v) {
    level -= decay;
    if (level <= 0.0f)
        return false;
    // The plain hit starts at 1.5: a runs from 1 to 0 for both sounds.
    float a = level;
    // The exact comparison holds because start stores this same literal.
    if (smoothing == 0.9f)
        a = level / 1.5f;
    const float u = RandomGenerator::instance().randomUnit();
    const float h = u - smoothing * previous;
    previous = u;

    // Truncation toward zero: writeIndex 0 reads entries 0 and 1, not 63 and 0.
    int j = static_cast<int>(static_cast<float>(writeIndex) - delay);
    if (j < 0)
        j += delayLength;
    // At writeIndex 5, j is 4, written last frame, and j2 is 5, which still holds its value from
    // 64 frames ago. The read must therefore come before the write below.
    const int j2 = j + 1 == delayLength ? 0 : j + 1;
    const float fraction = delay - static_cast<float>(static_cast<int>(delay));
    const float tap = delayLine[j] * (1.0f - fraction) + delayLine[j2] * fraction;
    delayLine[writeIndex] = h + feedback * tap;

    const float c = 1.0f - a;
    const float m = h + concaveCurve(c) * delayLine[writeIndex];
    writeIndex = writeIndex + 1 == delayLength ? 0 : writeIndex + 1;
    v = convexCurve(a) * m * 0.33f;
    return true;
}
