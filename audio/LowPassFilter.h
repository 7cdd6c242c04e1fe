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

    double currentCutoff() const { return cutoff; }
    double currentResonance() const { return resonance; }

private:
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
