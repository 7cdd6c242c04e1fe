#include "audio/SimpleSynth.h"

#include <cmath>

#include "audio/EnvelopeCurves.h"
#include "audio/Wavetables.h"

namespace {
const char* const parameterNames[SimpleSynth::parameterCount] = {
    "waveAmount",       "filterCutoff",      "filterRes",       "filterAttackCurve",
    "filterReleaseCurve", "filterAttackTime", "filterReleaseTime", "filterEnvAmount",
    "attackCurve",      "releaseCurve",      "attackTime",      "releaseTime",
    "noteLength",       "distGain",          "octave",          "detunedSawAmount"};

float interpolate(const float* table, float phase) {
    const int j = static_cast<int>(phase);
    const float fraction = phase - static_cast<float>(j);
    const int next = j == 1023 ? 0 : j + 1;
    return (1.0f - fraction) * table[j] + fraction * table[next];
}

// One subtraction of 1024 keeps ordinary notes in range; a negative or enormous
// frequency (or a NaN from a damaged pitch file) must still never index outside
// the table.
float wrapPhase(float phase) {
    if (phase >= 1024.0f)
        phase -= 1024.0f;
    if (phase >= 0.0f && phase < 1024.0f)
        return phase;
    if (!std::isfinite(phase))
        return 0.0f;
    phase = std::fmod(phase, 1024.0f);
    if (phase < 0.0f)
        phase += 1024.0f;
    return phase < 1024.0f ? phase : 0.0f;
}
} // namespace

SimpleSynth::SimpleSynth() { Wavetables::instance(); }

int SimpleSynth::parameterIndex(const std::string& name) {
    for (int i = 0; i < parameterCount; ++i)
        if (name == parameterNames[i])
            return i;
    return -1;
}

std::string SimpleSynth::getParameterName(int index) {
    if (index < 0 || index >= parameterCount)
        return std::string();
    return parameterNames[index];
}

float SimpleSynth::getParameter(int index) {
    switch (index) {
    case 0: return waveAmount;
    case 1: return filterCutoff;
    case 2: return filterRes;
    case 3: return filterAttackCurve ? 1.0f : 0.0f;
    case 4: return filterReleaseCurve ? 1.0f : 0.0f;
    case 5: return filterAttackTime;
    case 6: return filterReleaseTime;
    case 7: return filterEnvAmount;
    case 8: return attackCurve ? 1.0f : 0.0f;
    case 9: return releaseCurve ? 1.0f : 0.0f;
    case 10: return attackTime;
    case 11: return releaseTime;
    case 12: return noteLength;
    case 13: return distGain;
    case 14: return octave;
    case 15: return detunedSawAmount;
    default: return 0.0f;
    }
}

void SimpleSynth::setParameter(const std::string& name, float value, bool raw) {
    setParameterAt(parameterIndex(name), value, raw);
}

void SimpleSynth::setParameterAt(int index, float value, bool raw) {
    const bool flag = value > 0.5f;
    switch (index) {
    case 0: waveAmount = value; break;
    case 1: filterCutoff = raw ? value : 0.5f * convexCurve(value) + 0.5f * value; break;
    case 2: filterRes = value; break;
    case 3: filterAttackCurve = flag; break;
    case 4: filterReleaseCurve = flag; break;
    case 5: filterAttackTime = value; break;
    case 6: filterReleaseTime = value; break;
    case 7: filterEnvAmount = value; break;
    case 8: attackCurve = flag; break;
    case 9: releaseCurve = flag; break;
    case 10: attackTime = value; break;
    case 11: releaseTime = value; break;
    case 12: noteLength = raw ? value : value * 0.95f + 0.05f; break;
    case 13: distGain = raw ? value : value * 3.0f + 1.0f; break;
    case 14:
        if (raw)
            octave = value;
        else if (value < 0.9f)
            octave = 4.0f;
        else if (value < 1.9f)
            octave = 2.0f;
        else if (value < 2.9f)
            octave = 1.0f;
        else if (value < 3.9f)
            octave = 0.5f;
        else
            octave = 0.25f;
        break;
    case 15: detunedSawAmount = value; break;
    default: break;
    }
}

void SimpleSynth::noteOn(float pitch, int frameOffset) {
    frequency1 = octave * pitch;
    frequency2 = frequency1 * 0.999f;
    const Wavetables& wavetables = Wavetables::instance();
    // The detuned oscillator reads the same sawtooth table.
    sawTable = wavetables.sawTableFor(frequency1);
    squareTable = wavetables.squareTableFor(frequency1);
    time = 0.0f;
    startPending = true;
    startDelay = frameOffset;
    active = true;
}

SimpleSynth::EnvelopeTimes SimpleSynth::envelopeTimes() const {
    EnvelopeTimes t;
    t.total = 2.0f * noteLength;
    t.attackEnd = attackTime * 0.999f * t.total;
    t.releaseLength = (t.total - t.attackEnd) * releaseTime;
    t.releaseStart = (t.total - (t.releaseLength + t.attackEnd)) + t.attackEnd;
    t.filterAttackEnd = 0.999f * t.total * filterAttackTime;
    t.filterReleaseLength = (t.total - t.filterAttackEnd) * filterReleaseTime;
    t.filterReleaseStart =
        t.filterAttackEnd + (t.total - (t.filterReleaseLength + t.filterAttackEnd));
    return t;
}

float SimpleSynth::amplitudeAt(const EnvelopeTimes& t, float when) const {
    if (when < t.attackEnd) {
        const float x = when / t.attackEnd;
        return attackCurve ? convexCurve(x) : concaveCurve(x);
    }
    if (when < t.releaseStart)
        return 1.0f;
    const float x = (when - t.releaseStart) / t.releaseLength;
    return 1.0f - (releaseCurve ? concaveCurve(x) : convexCurve(x));
}

float SimpleSynth::filterEnvelopeAt(const EnvelopeTimes& t, float when) const {
    if (when < t.filterAttackEnd) {
        const float x = when / t.filterAttackEnd;
        return (filterAttackCurve ? convexCurve(x) : concaveCurve(x)) * filterEnvAmount;
    }
    if (when < t.filterReleaseStart)
        return filterEnvAmount;
    const float x = (when - t.filterReleaseStart) / t.filterReleaseLength;
    return (1.0f - (filterReleaseCurve ? concaveCurve(x) : convexCurve(x))) * filterEnvAmount;
}

void SimpleSynth::render(float* output, int frameCount) {
    const EnvelopeTimes times = envelopeTimes();
    if (!active)
        return;
    const float increment1 = 1024.0f / (44100.0f / frequency1);
    const float increment2 = 1024.0f / (44100.0f / frequency2);

    for (int i = 0; i < frameCount; ++i) {
        if (startPending && startDelay >= 0) {
            --startDelay;
            if (startDelay > 0)
                continue;
            startPending = false;
        }
        time = time + timeStep;
        if (time > times.total) {
            active = false;
            return;
        }
        const float a = amplitudeAt(times, time);
        const float e = filterEnvelopeAt(times, time);

        const float saw = interpolate(sawTable, phase1);
        const float square = interpolate(squareTable, phase1);
        float mix = (1.0f - waveAmount) * saw + waveAmount * square;
        if (detunedSawAmount > 0.0f)
            mix = mix + detunedSawAmount * interpolate(sawTable, phase2);

        phase1 = wrapPhase(phase1 + increment1);
        phase2 = wrapPhase(phase2 + increment2);

        const float base = filterCutoff * 10975.0f;
        const float cutoff = e >= 0.0f ? base + e * (11025.0f - base) : base + e * base;
        filter.setCutoffAndResonance(cutoff + 50.0f, filterRes);
        const float y = filter.process(mix);

        const float v = static_cast<float>(std::tanh(static_cast<double>(distGain * y))) * a * 0.5f;
        output[2 * i] += v;
        output[2 * i + 1] += v;
    }
}
