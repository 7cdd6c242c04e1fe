#include "audio/KickSynth.h"

#include <cmath>

#include "audio/EnvelopeCurves.h"

namespace {
// 2 sin(pi f / 44100): the sine in double, rounded to single before the doubling.
float oscillatorCoefficient(double halfAngle) {
    return 2.0f * static_cast<float>(std::sin(halfAngle));
}
} // namespace

KickSynth::KickSynth()
    : decay(8.0f / 44100.0f),
      startCoefficients{oscillatorCoefficient(0.01046003494411707),    // 146.83 Hz
                        oscillatorCoefficient(0.007836172357201576)},  // 110 Hz
      endCoefficient(oscillatorCoefficient(0.0035618965048342943)) {    // 50 Hz
    coefficient = startCoefficients[0];
}

void KickSynth::start(bool variant) {
    x = 1.0f;
    y = 0.0f;
    variantIndex = variant ? 1 : 0;
    coefficient = startCoefficients[variantIndex];
}

bool KickSynth::nextFrame(float& v) {
    level -= decay;
    if (level <= 0.0f)
        return false;
    x = x - coefficient * y;
    y = x * coefficient + y;
    const float argument = y * 3.1415927f * 0.33f;
    const float s = static_cast<float>(std::tanh(static_cast<double>(argument)));
    v = s * concaveCurve(level);
    coefficient = startCoefficients[variantIndex] * level + (1.0f - level) * endCoefficient;
    // Normalised after the sample: keeps the point on or inside the diamond.
    const float sum = std::fabs(x) + std::fabs(y);
    if (sum > 1.0f) {
        const float reciprocal = 1.0f / sum;
        x *= reciprocal;
        y *= reciprocal;
    }
    return true;
}
