/*
 * Renders one note into an interleaved stereo buffer, adding to what is already there. The
 * constructor copies the sixteen parameters, so later changes to the configured voice do not reach
 * this one. noteOn sets pitch, tables and start delay. For each sounding frame, render then
 * advances the time, works out both envelopes, mixes the table waves, and passes them through the
 * filter and a tanh stage. Time, phases and filter memory carry over between render calls, so a
 * note can span buffers.
 */
#pragma once

#include <cmath>

#include "audio/EnvelopeCurves.h"
#include "audio/SimpleSynth.h"
#include "audio/Wavetables.h"

/// The synth voice written out line by line, frame by frame, with nothing shared or
/// reordered: what the game's faster voice rendering is checked against.
class ReferenceVoice {
public:
    /// Takes the sound of a configured voice.
    explicit ReferenceVoice(SimpleSynth& sound) {
        for (int i = 0; i < 16; ++i)
            parameters[i] = sound.getParameter(i);
    }

    bool active = false;

    void noteOn(float pitch, int frameOffset) {
        frequency1 = parameters[14] * pitch;
        // The second sawtooth runs slightly flat, for example 439.56 against 440, so the two drift
        // in and out of phase. It reads the table chosen for frequency1.
        frequency2 = frequency1 * 0.999f;
        const int index = Wavetables::tableIndexFor(frequency1);
        sawTable = Wavetables::instance().table(index);
        squareTable = Wavetables::instance().table(7 + index);
        time = 0.0f;
        startPending = true;
        startDelay = frameOffset;
        active = true;
    }

    void render(float* output, int frameCount) {
        const float waveAmount = parameters[0], filterCutoff = parameters[1], filterRes = parameters[2];
        const bool filterAttackCurve = parameters[3] > 0.5f, filterReleaseCurve = parameters[4] > 0.5f;
        const float filterAttackTime = parameters[5], filterReleaseTime = parameters[6];
        const float filterEnvAmount = parameters[7];
        const bool attackCurve = parameters[8] > 0.5f, releaseCurve = parameters[9] > 0.5f;
        const float attackTime = parameters[10], releaseTime = parameters[11];
        const float noteLength = parameters[12], distGain = parameters[13];
        const float detunedSawAmount = parameters[15];

        const float total = 2.0f * noteLength;
        // With attackTime 0.25, releaseTime 0.5 and noteLength 0.5, total is 1, the attack ends at
        // 0.24975, and the release takes half of the remaining 0.75025, so it starts at 0.624875.
        // The factor 0.999 leaves time after the attack even when attackTime is 1.
        const float attackEnd = attackTime * 0.999f * total;
        const float releaseLength = (total - attackEnd) * releaseTime;
        const float releaseStart = (total - (releaseLength + attackEnd)) + attackEnd;
        const float filterAttackEnd = 0.999f * total * filterAttackTime;
        const float filterReleaseLength = (total - filterAttackEnd) * filterReleaseTime;
        const float filterReleaseStart = filterAttackEnd + (total - (filterReleaseLength + filterAttackEnd));
        if (!active)
            return;
        for (int i = 0; i < frameCount; ++i) {
            // The count drops before it is tested, so an offset of 100 skips 99 frames, while 0
            // and 1 both sound at once. Skipped frames leave time and phases alone.
            if (startPending && startDelay >= 0) {
                startDelay = startDelay - 1;
                if (startDelay > 0)
                    continue;
                startPending = false;
            }
            time = time + 1.0f / 44100.0f;
            if (time > total) {
                active = false;
                return;
            }
            float a;
            if (time < attackEnd) {
                const float x = time / attackEnd;
                a = attackCurve ? convexCurve(x) : concaveCurve(x);
            } else if (time < releaseStart) {
                a = 1.0f;
            } else {
                const float x = (time - releaseStart) / releaseLength;
                // The curve is subtracted from one, so the flag picks the opposite curve to the
                // one it picks for the attack.
                a = 1.0f - (releaseCurve ? concaveCurve(x) : convexCurve(x));
            }
            float e;
            if (time < filterAttackEnd) {
                const float x = time / filterAttackEnd;
                e = (filterAttackCurve ? convexCurve(x) : concaveCurve(x)) * filterEnvAmount;
            } else if (time < filterReleaseStart) {
                e = filterEnvAmount;
            } else {
                const float x = (time - filterReleaseStart) / filterReleaseLength;
                e = (1.0f - (filterReleaseCurve ? concaveCurve(x) : convexCurve(x))) * filterEnvAmount;
            }
            // Both waves are read at the same phase, so waveAmount fades from sawtooth at 0 to
            // square at 1.
            float mix = (1.0f - waveAmount) * lookup(sawTable, phase1) + waveAmount * lookup(squareTable, phase1);
            if (detunedSawAmount > 0.0f)
                mix = mix + detunedSawAmount * lookup(sawTable, phase2);
            // A phase counts table entries: at 440 Hz it moves about 10.22 of the 1024 entries per
            // frame.
            phase1 = phase1 + 1024.0f / (44100.0f / frequency1);
            if (phase1 >= 1024.0f)
                phase1 = phase1 - 1024.0f;
            phase2 = phase2 + 1024.0f / (44100.0f / frequency2);
            if (phase2 >= 1024.0f)
                phase2 = phase2 - 1024.0f;
            const float base = filterCutoff * 10975.0f;
            // A positive envelope moves the cutoff towards 11025, a negative one towards 0. With
            // filterCutoff 0.5 and e 0.01, base is 5487.5 and cutoff 5542.875, before the 50 added
            // below.
            const float cutoff = e >= 0.0f ? base + e * (11025.0f - base) : base + e * base;
            setCutoffAndResonance(cutoff + 50.0f, filterRes);
            const float y = filterProcess(mix);
            const float v = static_cast<float>(std::tanh(static_cast<double>(distGain * y))) * a * 0.5f;
            output[2 * i] += v;
            output[2 * i + 1] += v;
        }
    }

private:
    // Blends two neighbouring entries; entry 1023 blends with entry 0 to close the cycle. The
    // phase must be at least 0 and below 1024.
    static float lookup(const float* table, float phase) {
        const int j = static_cast<int>(phase);
        const float fraction = phase - static_cast<float>(j);
        const int next = j == 1023 ? 0 : j + 1;
        return (1.0f - fraction) * table[j] + fraction * table[next];
    }

    void setCutoffAndResonance(float c, float q) {
        cutoff = c < 50.0f ? 50.0 : c;
        resonance = q;
        // A cutoff of 11025 gives f 0.5, p 0.7 and k 0.4.
        const double f = 2.0 * cutoff / 44100.0;
        p = f * (1.8 - 0.8 * f);
        k = 2.0 * p - 1.0;
        const double t = (1.0 - p) * 1.386249;
        r = resonance * (t * t + 6.0 * t + 12.0) / (t * t - 6.0 * t + 12.0);
    }

    float filterProcess(float input) {
        // y4 still holds the previous frame's output here, which is what makes the resonance
        // feedback.
        feedbackInput = input - r * y4;
        if (feedbackInput == -INFINITY)
            y1 = y2 = y3 = y4 = oldX = oldY1 = oldY2 = oldY3 = 0.0;
        y1 = p * feedbackInput + p * oldX - k * y1;
        y2 = p * y1 + p * oldY1 - k * y2;
        y3 = p * y2 + p * oldY2 - k * y3;
        y4 = p * y3 + p * oldY3 - k * y4;
        // A NaN would otherwise circulate through the feedback for good; clearing the state makes
        // this frame's output 0.
        if (std::isnan(y4))
            y1 = y2 = y3 = y4 = oldX = oldY1 = oldY2 = oldY3 = 0.0;
        // Soft limiting, for example 1 becomes about 0.833. The limited value is also what the
        // next frame feeds back.
        y4 = y4 - y4 * y4 * y4 / 6.0;
        if (std::isinf(y4))
            y1 = y2 = y3 = y4 = oldX = oldY1 = oldY2 = oldY3 = 0.0;
        oldX = feedbackInput;
        oldY1 = y1;
        oldY2 = y2;
        oldY3 = y3;
        return static_cast<float>(y4);
    }

    float parameters[16];
    const float* sawTable = nullptr;
    const float* squareTable = nullptr;
    float phase1 = 0.0f, phase2 = 0.0f, frequency1 = 440.0f, frequency2 = 439.0f;
    float time = 0.0f;
    bool startPending = false;
    int startDelay = 0;
    double cutoff = 440.0, resonance = 0.9, r = 0.0, p = 0.0, k = 0.0;
    double y1 = 0, y2 = 0, y3 = 0, y4 = 0, oldX = 0, oldY1 = 0, oldY2 = 0, oldY3 = 0, feedbackInput = 0;
};
