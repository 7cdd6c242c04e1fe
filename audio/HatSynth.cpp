/*
 * Outputs the difference between successive noise samples, scaled by the falling level.
 */
#include "audio/HatSynth.h"

#include "audio/EnvelopeCurves.h"
#include "util/RandomGenerator.h"

void HatSynth::start(bool variant) {
    smoothing = variant ? 0.7f : 1.0f;
}

bool HatSynth::nextFrame(float& v) {
    level -= decay;
    if (level <= 0.0f)
        return false;
    const float u = RandomGenerator::instance().randomUnit();
    const float h = u - smoothing * previous;
    // Keeps the raw noise, not h, so the filter never feeds on its own output.
    previous = u;
    v = h * convexCurve(level) * 0.33f;
    return true;
}
