#include "audio/LowPassFilter.h"

#include <cmath>

LowPassFilter::LowPassFilter() { computeCoefficients(); }

void LowPassFilter::setCutoffAndResonance(float newCutoff, float newResonance) {
    cutoff = newCutoff < 50.0f ? 50.0 : newCutoff;
    resonance = newResonance;
    computeCoefficients();
}

void LowPassFilter::computeCoefficients() {
    const double f = 2.0 * cutoff / filterSampleRate;
    p = f * (1.8 - 0.8 * f);
    k = 2.0 * p - 1.0;
    const double t = (1.0 - p) * 1.386249;
    // (t^2 + 6t + 12) / (t^2 - 6t + 12) stands in for e^t.
    r = resonance * (t * t + 6.0 * t + 12.0) / (t * t - 6.0 * t + 12.0);
}

void LowPassFilter::clearState() {
    y1 = y2 = y3 = y4 = 0.0;
    oldX = oldY1 = oldY2 = oldY3 = 0.0;
}

float LowPassFilter::process(float input) {
    feedbackInput = input - r * y4;
    if (feedbackInput == -INFINITY)
        clearState();
    y1 = p * feedbackInput + p * oldX - k * y1;
    y2 = p * y1 + p * oldY1 - k * y2;
    y3 = p * y2 + p * oldY2 - k * y3;
    y4 = p * y3 + p * oldY3 - k * y4;
    if (std::isnan(y4))
        clearState();
    y4 = y4 - y4 * y4 * y4 / 6.0; // soft clip
    if (std::isinf(y4))
        clearState();
    oldX = feedbackInput;
    oldY1 = y1;
    oldY2 = y2;
    oldY3 = y3;
    return static_cast<float>(y4);
}
