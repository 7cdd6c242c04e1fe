#pragma once

/// A resonant four-pole low-pass with a soft clip on its output, computed in double
/// precision. It protects itself: an infinite feedback input, a stage result that is
/// not a number, or an infinite output resets its state to 0 from that frame on.
/// Audio thread; allocates nothing.
class LowPassFilter {
public:
    LowPassFilter();

    /// cutoff in hertz (raised to 50 Hz when below); resonance 0 to about 1.
    void setCutoffAndResonance(float cutoff, float resonance);

    /// Filters one sample.
    float process(float input);

    /// Voices whose filters run side by side.
    static constexpr int groupSize = 8;

    /// Filters count frames of groupSize different filters side by side: frame i of
    /// lane l as setCutoffAndResonance(cutoffs[i][l], resonances[l]) followed by
    /// process(inputs[i][l]) into outputs[i][l] would, bit for bit.
    static void processGroup(LowPassFilter* const filters[groupSize], const float (*cutoffs)[groupSize],
                             const float resonances[groupSize], const float (*inputs)[groupSize],
                             float (*outputs)[groupSize], int count);

    /// The same for two groups at once, which the AVX-512 path runs side by side (the
    /// others one group after the other).
    static constexpr int wideGroupSize = 2 * groupSize;
    static void processWideGroup(LowPassFilter* const filters[wideGroupSize],
                                 const float (*cutoffs)[wideGroupSize], const float resonances[wideGroupSize],
                                 const float (*inputs)[wideGroupSize], float (*outputs)[wideGroupSize],
                                 int count);

    double currentCutoff() const { return cutoff; }
    double currentResonance() const { return resonance; }

private:
    template <int width, int lanes>
    static void processGroupBody(LowPassFilter* const* filters, const float* cutoffs, const float* resonances,
                                 const float* inputs, float* outputs, int stride, int count);
    static void processGroupAvx2(LowPassFilter* const* filters, const float* cutoffs, const float* resonances,
                                 const float* inputs, float* outputs, int stride, int count);
    static void processWideGroupAvx512(LowPassFilter* const* filters, const float* cutoffs,
                                       const float* resonances, const float* inputs, float* outputs, int count);
    /// groupSize lanes whose frames lie stride floats apart, on the path in use.
    static void processLanes(LowPassFilter* const* filters, const float* cutoffs, const float* resonances,
                             const float* inputs, float* outputs, int stride, int count);
    void computeCoefficients();
    void clearState();

    double cutoff = 440.0;
    double resonance = 0.9;
    double filterSampleRate = 44100.0;
    double y1 = 0.0, y2 = 0.0, y3 = 0.0, y4 = 0.0;
    double oldX = 0.0, oldY1 = 0.0, oldY2 = 0.0, oldY3 = 0.0;
    double feedbackInput = 0.0;
    double r = 0.0, p = 0.0, k = 0.0;
};
