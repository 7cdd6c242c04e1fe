#pragma once

#include <string>

#include "audio/LowPassFilter.h"
#include "audio/MonophonicSynth.h"

/// The subtractive voice of the melodic instruments: a sawtooth/square wavetable mix
/// (plus an optional sawtooth tuned 0.999 times lower), a resonant low-pass whose
/// cutoff follows its own envelope, tanh saturation and an amplitude envelope. A note
/// lasts 2 x noteLength seconds from its first audible frame; there is no note-off.
///
/// Parameters, in patch-file order (index: name, default):
///   0 waveAmount 0 (0 saw .. 1 square)     8 attackCurve false
///   1 filterCutoff 0.5 (x 10975 Hz)        9 releaseCurve false
///   2 filterRes 0                         10 attackTime 0.25 (of the note)
///   3 filterAttackCurve false             11 releaseTime 0.5 (of what follows the rise)
///   4 filterReleaseCurve false            12 noteLength 0.5 (half the note, seconds)
///   5 filterAttackTime 0.25               13 distGain 1 (drive into the tanh)
///   6 filterReleaseTime 0.5               14 octave 1 (pitch factor)
///   7 filterEnvAmount 0.01 (may be < 0)   15 detunedSawAmount 0
///
/// Threads: noteOn and render on the audio thread (no allocation, no lock);
/// setParameter on the main thread before the device starts.
class SimpleSynth final : public MonophonicSynth {
public:
    static constexpr int parameterCount = 16;

    SimpleSynth();

    void render(float* output, int frameCount) override;
    void noteOn(float pitch, int frameOffset) override;
    void setParameter(const std::string& name, float value, bool raw) override;
    int getParameterCount() override { return parameterCount; }
    float getParameter(int index) override;
    std::string getParameterName(int index) override;

    /// Voices rendered together by renderTogether: two filter groups, which the AVX-512
    /// path runs side by side; one in WebAssembly, whose narrower blocks run faster.
#ifdef __wasm__
    static constexpr int groupSize = LowPassFilter::groupSize;
#else
    static constexpr int groupSize = LowPassFilter::wideGroupSize;
#endif

    /// Renders up to groupSize different voices into output, with the same result as
    /// calling render on each in turn; their filters run side by side. Audio thread.
    static void renderTogether(SimpleSynth* const* group, int count, float* output, int frameCount);

    /// Index of a parameter name, -1 when unknown.
    static int parameterIndex(const std::string& name);

    /// True from noteOn until the note has run its full length. Read by the instrument.
    bool active = false;

    /// Envelope segment times in seconds, derived from the parameters at every render.
    struct EnvelopeTimes {
        float total;               // 2 x noteLength
        float attackEnd;           // amplitude rise
        float releaseLength;
        float releaseStart;        // amplitude fall from here to total
        float filterAttackEnd;     // filter envelope rise
        float filterReleaseLength;
        float filterReleaseStart;  // filter envelope fall from here to total
    };
    EnvelopeTimes envelopeTimes() const;
    /// Amplitude envelope (0 to 1) and filter envelope (0 to filterEnvAmount) at a
    /// time in seconds since the note began to sound.
    float amplitudeAt(const EnvelopeTimes& times, float time) const;
    float filterEnvelopeAt(const EnvelopeTimes& times, float time) const;

    float currentFrequency() const { return frequency1; }
    const float* currentSawTable() const { return sawTable; }
    const float* currentSquareTable() const { return squareTable; }

private:
    struct Block;

    void setParameterAt(int index, float value, bool raw);
    /// Runs start delay, time, envelopes and oscillators over up to blockFrames frames:
    /// what the filter and the saturation need for each audible frame.
    void prepareBlock(int frameCount, int lane, Block& block);
    /// Saturates, shapes and adds the block's filtered frames into output.
    void finishBlock(int lane, Block& block, float* output) const;

    float waveAmount = 0.0f;
    float detunedSawAmount = 0.0f;
    float filterCutoff = 0.5f;
    float filterRes = 0.0f;
    bool filterAttackCurve = false;
    bool filterReleaseCurve = false;
    float filterAttackTime = 0.25f;
    float filterReleaseTime = 0.5f;
    float filterEnvAmount = 0.01f;
    bool attackCurve = false;
    bool releaseCurve = false;
    float attackTime = 0.25f;
    float releaseTime = 0.5f;
    float noteLength = 0.5f;
    float distGain = 1.0f;
    float octave = 1.0f;

    const float* sawTable = nullptr;
    const float* squareTable = nullptr;
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float frequency1 = 440.0f;
    float frequency2 = 439.0f;
    LowPassFilter filter;
    float time = 0.0f;
    float timeStep = 1.0f / 44100.0f;
    bool startPending = false;
    int startDelay = 0;
};
