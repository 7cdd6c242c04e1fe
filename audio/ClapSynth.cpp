/*
 * Sums noise with its recent past in two stages and scales it by a level that jumps back to 1
 * while bursts remain, then decays to the end.
 */
#include "audio/ClapSynth.h"

#include "audio/EnvelopeCurves.h"
#include "util/RandomGenerator.h"

void ClapSynth::start(bool variant) {
    bursts = variant ? 2 : 4;
    smoothing = variant ? 0.999f : 0.1f;
}

bool ClapSynth::nextFrame(float& v) {
    level -= decay;
    // 4 bursts left give 0.975 and 1 gives 0.9375, so each burst falls further, and lasts longer,
    // than the last.
    const float threshold = 0.925f + 0.025f * (0.5f * static_cast<float>(bursts));
    if (level < threshold && bursts > 0) {
        --bursts;
        level = 1.0f;
    } else if (level <= 0.0f) {
        return false;
    }
    const float u = RandomGenerator::instance().randomUnit();
    const float a = u + smoothing * history1;
    history1 = u;
    const float b = a + smoothing * history2;
    history2 = a;
    v = b * convexCurve(level) * 0.15f;
    return true;
}
