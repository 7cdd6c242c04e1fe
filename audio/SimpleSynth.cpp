#include "audio/SimpleSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/EnvelopeCurves.h"
#include "audio/Saturation.h"
#include "audio/VectorLanes.h"
#include "audio/Wavetables.h"

namespace {
const char* const parameterNames[SimpleSynth::parameterCount] = {
    "waveAmount",       "filterCutoff",      "filterRes",       "filterAttackCurve",
    "filterReleaseCurve", "filterAttackTime", "filterReleaseTime", "filterEnvAmount",
    "attackCurve",      "releaseCurve",      "attackTime",      "releaseTime",
    "noteLength",       "distGain",          "octave",          "detunedSawAmount"};

// One subtraction of 1024 keeps ordinary notes in range; a negative or enormous
// frequency (or a NaN from a damaged pitch file) must still never index outside
// the table.
float wrapOddPhase(float phase);

inline float wrapPhase(float phase) {
    if (phase >= 1024.0f)
        phase -= 1024.0f;
    if (__builtin_expect(phase >= 0.0f && phase < 1024.0f, 1))
        return phase;
    return wrapOddPhase(phase);
}

float wrapOddPhase(float phase) {
    if (!std::isfinite(phase))
        return 0.0f;
    phase = std::fmod(phase, 1024.0f);
    if (phase < 0.0f)
        phase += 1024.0f;
    return phase < 1024.0f ? phase : 0.0f;
}
// Rise to 1 (convex or concave), hold, fall to 0 (one minus concave or convex).
inline float envelopeShape(float time, float riseEnd, float fallStart, float fallLength,
                           bool riseConvex, bool fallConcave) {
    if (time < riseEnd) {
        const float x = time / riseEnd;
        return riseConvex ? convexCurve(x) : concaveCurve(x);
    }
    if (time < fallStart)
        return 1.0f;
    const float x = (time - fallStart) / fallLength;
    return 1.0f - (fallConcave ? concaveCurve(x) : convexCurve(x));
}
} // namespace

SimpleSynth::SimpleSynth() { Wavetables::prepare(); }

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
    return envelopeShape(when, t.attackEnd, t.releaseStart, t.releaseLength, attackCurve, releaseCurve);
}

float SimpleSynth::filterEnvelopeAt(const EnvelopeTimes& t, float when) const {
    return envelopeShape(when, t.filterAttackEnd, t.filterReleaseStart, t.filterReleaseLength,
                         filterAttackCurve, filterReleaseCurve) *
           filterEnvAmount;
}

// A group's frames are worked through in blocks small enough to stay in the
// first-level cache, laid out frame by frame so that the filters of the group read
// and write a frame of all voices at once.
struct SimpleSynth::Block {
    static constexpr int frames = 64;
    static constexpr int lanes = SimpleSynth::groupSize;
    int first[lanes]; // audible frames of each voice: [first, end)
    int end[lanes];
    float mix[frames][lanes];
    float cutoff[frames][lanes]; // hertz, before the filter's lower limit
    float filtered[frames][lanes];
    float amplitude[lanes][frames];
};

namespace {
// One envelope's segments: rise to riseEnd, hold, fall from fallStart over fallLength.
struct Segments {
    float riseEnd, fallStart, fallLength;
    bool riseConvex, fallConcave;
};

// envelopeShape for eight (or sixteen) frames at once: each lane gets the value of
// its own segment, computed exactly as envelopeShape does. Where lane tests are cheap
// only the segments some lane is in are computed (mostly one: a block is short beside
// a note).
template <class Frames>
__attribute__((always_inline)) inline void shapeFrames(const Frames& time, const Segments& s, Frames& shape) {
    const Frames zero = {};
    const Frames riseEnd = zero + s.riseEnd;
    const Frames fallStart = zero + s.fallStart;
    const auto rising = time < riseEnd;
    const auto holding = time < fallStart;
    auto rise = [&] {
        const Frames x = time / riseEnd;
        return s.riseConvex ? convexCurveOf(x) : concaveCurveOf(x);
    };
    auto fall = [&] {
        const Frames x = (time - fallStart) / (zero + s.fallLength);
        return 1.0f - (s.fallConcave ? concaveCurveOf(x) : convexCurveOf(x));
    };
    if (!cheapLaneTests())
        shape = rising ? rise() : (holding ? zero + 1.0f : fall());
    else if (allLanes(rising))
        shape = rise();
    else if (!anyLane(rising) && allLanes(holding))
        shape = zero + 1.0f;
    else if (!anyLane(rising | holding))
        shape = fall();
    else
        shape = rising ? rise() : (holding ? zero + 1.0f : fall());
}

// Amplitude and filter cutoff (hertz, with the 50 Hz offset) for frames [first, end)
// of a block, from the time of each frame, Frames (eight or sixteen floats) at once.
// Written to amplitude[i] and cutoff[i * stride].
template <class Frames>
__attribute__((always_inline)) inline void envelopeBody(const float* time, int first, int end,
                                                        const Segments& amplitudeSegments,
                                                        const Segments& filterSegments,
                                                        float envelopeAmount, float base,
                                                        float* amplitude, float* cutoff, int stride) {
    constexpr int width = sizeof(Frames) / sizeof(float);
    for (int i = first; i < end; i += width) {
        // Past the end the lanes repeat the last frame's time, so they take its segment.
        const int n = std::min(width, end - i);
        Frames t = {};
        t += time[i + n - 1];
        std::memcpy(&t, time + i, sizeof(float) * n);
        Frames a, e;
        shapeFrames(t, amplitudeSegments, a);
        shapeFrames(t, filterSegments, e);
        e = e * envelopeAmount;
        const Frames zero = {};
        const Frames c = (e >= zero ? base + e * (11025.0f - base) : base + e * base) + 50.0f;
        std::memcpy(amplitude + i, &a, sizeof(float) * n);
        for (int l = 0; l < n; ++l)
            cutoff[(i + l) * stride] = c[l];
    }
}

AVX2_BUILD void envelopesAvx2(const float* time, int first, int end, const Segments& amplitudeSegments,
                              const Segments& filterSegments, float envelopeAmount, float base,
                              float* amplitude, float* cutoff, int stride) {
    envelopeBody<EightFloats>(time, first, end, amplitudeSegments, filterSegments, envelopeAmount, base,
                              amplitude, cutoff, stride);
    leaveAvx();
}

AVX512_BUILD void envelopesAvx512(const float* time, int first, int end, const Segments& amplitudeSegments,
                                  const Segments& filterSegments, float envelopeAmount, float base,
                                  float* amplitude, float* cutoff, int stride) {
    envelopeBody<SixteenFloats>(time, first, end, amplitudeSegments, filterSegments, envelopeAmount,
                                base, amplitude, cutoff, stride);
    leaveAvx();
}

// A table at a phase in [0, 1024), between its two nearest entries.
inline float interpolate(const float* table, float phase) {
    const int j = static_cast<int>(phase);
    const float fraction = phase - static_cast<float>(j);
    const int next = j == Wavetables::tableLength - 1 ? 0 : j + 1;
    return (1.0f - fraction) * table[j] + fraction * table[next];
}

// interpolate() for a Frames of phases (each in [0, 1024)), lane by lane the same.
template <class Frames, class Indices>
__attribute__((always_inline)) inline Frames interpolateFrames(const float* table, const Frames& phase) {
    const Indices j = __builtin_convertvector(phase, Indices);
    const Frames fraction = phase - __builtin_convertvector(j, Frames);
    const Indices last = Indices{} + (Wavetables::tableLength - 1);
    const Indices next = j == last ? Indices{} : j + 1;
    Frames a, b;
    readTable(table, j, a);
    readTable(table, next, b);
    return (1.0f - fraction) * a + fraction * b;
}

// The oscillators' mix for frames [first, end) from their phases, Frames at once;
// written to mix[i * stride].
template <class Frames, class Indices>
__attribute__((always_inline)) inline void oscillatorBody(const float* phase, const float* detunedPhase, int first,
                                                          int end, const float* saws, const float* squares,
                                                          float wave, float detuned, float* mix, int stride) {
    constexpr int width = sizeof(Frames) / sizeof(float);
    for (int i = first; i < end; i += width) {
        const int n = std::min(width, end - i);
        Frames p = {}, q = {};
        std::memcpy(&p, phase + i, sizeof(float) * n);
        Frames m = (1.0f - wave) * interpolateFrames<Frames, Indices>(saws, p) +
                   wave * interpolateFrames<Frames, Indices>(squares, p);
        if (detuned > 0.0f) {
            std::memcpy(&q, detunedPhase + i, sizeof(float) * n);
            m = m + detuned * interpolateFrames<Frames, Indices>(saws, q);
        }
        for (int l = 0; l < n; ++l)
            mix[(i + l) * stride] = m[l];
    }
}

AVX2_BUILD void oscillatorsAvx2(const float* phase, const float* detunedPhase, int first, int end,
                                const float* saws, const float* squares, float wave, float detuned, float* mix,
                                int stride) {
    oscillatorBody<EightFloats, EightInts>(phase, detunedPhase, first, end, saws, squares, wave, detuned, mix,
                                           stride);
    leaveAvx();
}

AVX512_BUILD void oscillatorsAvx512(const float* phase, const float* detunedPhase, int first, int end,
                                    const float* saws, const float* squares, float wave, float detuned,
                                    float* mix, int stride) {
    oscillatorBody<SixteenFloats, SixteenInts>(phase, detunedPhase, first, end, saws, squares, wave, detuned,
                                               mix, stride);
    leaveAvx();
}

void oscillators(const float* phase, const float* detunedPhase, int first, int end, const float* saws,
                 const float* squares, float wave, float detuned, float* mix, int stride) {
    if constexpr (!readTablesInLanes()) {
        // The same arithmetic as oscillatorBody's, one frame at a time.
        for (int i = first; i < end; ++i) {
            float m = (1.0f - wave) * interpolate(saws, phase[i]) + wave * interpolate(squares, phase[i]);
            if (detuned > 0.0f)
                m = m + detuned * interpolate(saws, detunedPhase[i]);
            mix[i * stride] = m;
        }
        return;
    }
    if (useAvx512())
        oscillatorsAvx512(phase, detunedPhase, first, end, saws, squares, wave, detuned, mix, stride);
    else if (useAvx2())
        oscillatorsAvx2(phase, detunedPhase, first, end, saws, squares, wave, detuned, mix, stride);
    else
        oscillatorBody<EightFloats, EightInts>(phase, detunedPhase, first, end, saws, squares, wave, detuned,
                                               mix, stride);
}

// A block's lanes through their filters, as one group or two, by the block's width.
template <int lanes>
inline void filterLanes(LowPassFilter* const* filters, const float (*cutoffs)[lanes], const float* resonances,
                        const float (*inputs)[lanes], float (*outputs)[lanes], int count) {
    if constexpr (lanes == LowPassFilter::wideGroupSize)
        LowPassFilter::processWideGroup(filters, cutoffs, resonances, inputs, outputs, count);
    else
        LowPassFilter::processGroup(filters, cutoffs, resonances, inputs, outputs, count);
}

void envelopes(const float* time, int first, int end, const Segments& amplitudeSegments,
               const Segments& filterSegments, float envelopeAmount, float base, float* amplitude,
               float* cutoff, int stride) {
    if (useAvx512())
        envelopesAvx512(time, first, end, amplitudeSegments, filterSegments, envelopeAmount, base,
                        amplitude, cutoff, stride);
    else if (useAvx2())
        envelopesAvx2(time, first, end, amplitudeSegments, filterSegments, envelopeAmount, base,
                      amplitude, cutoff, stride);
    else
        envelopeBody<EightFloats>(time, first, end, amplitudeSegments, filterSegments, envelopeAmount,
                                  base, amplitude, cutoff, stride);
}
} // namespace

void SimpleSynth::prepareBlock(int frameCount, int lane, Block& block) {
    const EnvelopeTimes times = envelopeTimes();
    int& first = block.first[lane];
    int& end = block.end[lane];
    first = end = frameCount;
    if (!active)
        return;
    const float increment1 = 1024.0f / (44100.0f / frequency1);
    const float increment2 = 1024.0f / (44100.0f / frequency2);
    float frameTime[Block::frames], phaseAt[Block::frames], detunedPhaseAt[Block::frames];

    // Frame by frame what depends on the frame before: time, end, oscillator phases.
    // (Kept in locals: the stores into the block could otherwise be taken for
    // stores into the voice.)
    float now = time, phase = phase1, detunedPhase = phase2;
    const float step = timeStep, total = times.total;
    for (int i = 0; i < frameCount; ++i) {
        // A note started at offset f sounds from frame f - 1 (frame 0 for 0 and 1).
        if (startPending && startDelay >= 0) {
            --startDelay;
            if (startDelay > 0)
                continue;
            startPending = false;
        }
        now = now + step;
        if (now > total) {
            active = false;
            break;
        }
        if (first == frameCount)
            first = i;
        end = i + 1;
        frameTime[i] = now;
        phaseAt[i] = phase;
        detunedPhaseAt[i] = detunedPhase;

        phase = wrapPhase(phase + increment1);
        detunedPhase = wrapPhase(detunedPhase + increment2);
    }
    time = now;
    phase1 = phase;
    phase2 = detunedPhase;

    // Then the oscillators, from each frame's phases, and the envelopes, which depend
    // on the time alone, eight (or sixteen) frames at once.
    oscillators(phaseAt, detunedPhaseAt, first, end, sawTable, squareTable, waveAmount, detunedSawAmount,
                &block.mix[0][lane], Block::lanes);
    const Segments amplitudeSegments = {times.attackEnd, times.releaseStart, times.releaseLength,
                                        attackCurve, releaseCurve};
    const Segments filterSegments = {times.filterAttackEnd, times.filterReleaseStart,
                                     times.filterReleaseLength, filterAttackCurve, filterReleaseCurve};
    envelopes(frameTime, first, end, amplitudeSegments, filterSegments, filterEnvAmount,
              filterCutoff * 10975.0f, block.amplitude[lane], &block.cutoff[0][lane], Block::lanes);
}

void SimpleSynth::finishBlock(int lane, Block& block, float* output) const {
    const int first = block.first[lane];
    const int end = block.end[lane];
    float drive[Block::frames] = {};
    for (int i = first; i < end; ++i)
        drive[i] = distGain * block.filtered[i][lane];
    saturateBlock(drive + first, drive + first, end - first);
    for (int i = first; i < end; ++i) {
        const float v = drive[i] * block.amplitude[lane][i] * 0.5f;
        output[2 * i] += v;
        output[2 * i + 1] += v;
    }
}

void SimpleSynth::render(float* output, int frameCount) {
    SimpleSynth* self = this;
    renderTogether(&self, 1, output, frameCount);
}

void SimpleSynth::renderTogether(SimpleSynth* const* group, int count, float* output, int frameCount) {
    constexpr int lanes = Block::lanes;
    Block block;
    // Spare lanes when fewer voices than lanes sound through a block; they filter
    // silence into a scratch lane of their own.
    LowPassFilter spareFilters[lanes];
    LowPassFilter* filters[lanes];
    float resonances[lanes];

    for (int start = 0; start < frameCount; start += Block::frames) {
        const int frames = std::min(Block::frames, frameCount - start);
        int whole = 0;
        for (int j = 0; j < count; ++j) {
            group[j]->prepareBlock(frames, j, block);
            if (block.first[j] == 0 && block.end[j] == frames)
                ++whole;
        }

        // Voices sounding through the whole block filter side by side; those starting
        // or ending inside it (and a voice on its own) one frame after another.
        bool sideBySide[lanes];
        for (int l = 0; l < lanes; ++l)
            sideBySide[l] = whole >= 2 && l < count && block.first[l] == 0 && block.end[l] == frames;
        for (int j = 0; j < count; ++j) {
            if (sideBySide[j])
                continue;
            SimpleSynth& voice = *group[j];
            for (int i = block.first[j]; i < block.end[j]; ++i) {
                voice.filter.setCutoffAndResonance(block.cutoff[i][j], voice.filterRes);
                block.filtered[i][j] = voice.filter.process(block.mix[i][j]);
            }
        }
        if (whole >= 2) {
            // The other lanes filter silence through spare filters.
            for (int l = 0; l < lanes; ++l) {
                filters[l] = sideBySide[l] ? &group[l]->filter : &spareFilters[l];
                resonances[l] = sideBySide[l] ? group[l]->filterRes : 0.0f;
                if (!sideBySide[l]) {
                    for (int i = 0; i < frames; ++i) {
                        block.cutoff[i][l] = 50.0f;
                        block.mix[i][l] = 0.0f;
                    }
                }
            }
            float filtered[Block::frames][lanes];
            filterLanes(filters, block.cutoff, resonances, block.mix, filtered, frames);
            for (int i = 0; i < frames; ++i)
                for (int l = 0; l < lanes; ++l)
                    if (sideBySide[l])
                        block.filtered[i][l] = filtered[i][l];
        }

        // Added in voice order, as rendering the voices one after another would.
        for (int j = 0; j < count; ++j)
            group[j]->finishBlock(j, block, output + 2 * start);
    }
}
