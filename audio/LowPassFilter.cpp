#include "audio/LowPassFilter.h"

#include <cmath>
#include <cstring>

#include "audio/VectorLanes.h"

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

// The body is written once for lane vectors of four doubles (plain x86-64, where one
// is two registers, and AVX2) and of eight (AVX-512); all round the same (the build
// forbids fused multiply-adds). Several sets of lanes are worked on together, so that
// one set's chain of dependent stages runs while another's waits. Frame i of lane l
// is at [i * stride + l] of cutoffs, inputs and outputs.
template <int width, int lanes>
__attribute__((always_inline)) inline void LowPassFilter::processGroupBody(
    LowPassFilter* const* filters, const float* cutoffs, const float* resonances, const float* inputs,
    float* outputs, int stride, int count) {
    using Doubles = typename LaneSet<width>::Doubles;
    using Singles = typename LaneSet<width>::Singles;
    if (count <= 0)
        return;
    constexpr int sets = lanes / width;
    // Between frames oldY1..oldY3 always equal y1..y3, so five values carry the state.
    Doubles y1[sets], y2[sets], y3[sets], y4[sets], x[sets], q[sets];
    auto load = [&] {
        for (int l = 0; l < lanes; ++l) {
            y1[l / width][l % width] = filters[l]->y1;
            y2[l / width][l % width] = filters[l]->y2;
            y3[l / width][l % width] = filters[l]->y3;
            y4[l / width][l % width] = filters[l]->y4;
            x[l / width][l % width] = filters[l]->oldX;
        }
    };
    auto store = [&] {
        for (int l = 0; l < lanes; ++l) {
            LowPassFilter& filter = *filters[l];
            filter.y1 = filter.oldY1 = y1[l / width][l % width];
            filter.y2 = filter.oldY2 = y2[l / width][l % width];
            filter.y3 = filter.oldY3 = y3[l / width][l % width];
            filter.y4 = y4[l / width][l % width];
            filter.feedbackInput = filter.oldX = x[l / width][l % width];
        }
    };
    for (int l = 0; l < lanes; ++l)
        q[l / width][l % width] = resonances[l];
    load();

    for (int i = 0; i < count; ++i) {
        Doubles n1[sets], n2[sets], n3[sets], n4[sets], clipped[sets], fb[sets];
        // x - x is not a number exactly when x is infinite or not a number, so this sum
        // catches every frame on which a protection could trigger (and a few more,
        // which the one-sample code gives the same result for).
        Doubles trouble = {};
        for (int v = 0; v < sets; ++v) {
            Singles cutoffSet, inputSet;
            std::memcpy(&cutoffSet, cutoffs + i * stride + width * v, sizeof cutoffSet);
            std::memcpy(&inputSet, inputs + i * stride + width * v, sizeof inputSet);
            Doubles c = __builtin_convertvector(cutoffSet, Doubles);
            c = c < 50.0 ? 50.0 : c;
            const Doubles f = 2.0 * c / 44100.0;
            const Doubles p = f * (1.8 - 0.8 * f);
            const Doubles k = 2.0 * p - 1.0;
            const Doubles t = (1.0 - p) * 1.386249;
            const Doubles r = q[v] * (t * t + 6.0 * t + 12.0) / (t * t - 6.0 * t + 12.0);

            fb[v] = __builtin_convertvector(inputSet, Doubles) - r * y4[v];
            n1[v] = p * fb[v] + p * x[v] - k * y1[v];
            n2[v] = p * n1[v] + p * y1[v] - k * y2[v];
            n3[v] = p * n2[v] + p * y2[v] - k * y3[v];
            n4[v] = p * n3[v] + p * y3[v] - k * y4[v];
            clipped[v] = n4[v] - n4[v] * n4[v] * n4[v] / 6.0;
            trouble += (fb[v] - fb[v]) + (clipped[v] - clipped[v]);
        }
        // A protection about to trigger: this frame goes through the one-sample code.
        if (__builtin_expect(anyUnordered(trouble), 0)) {
            store();
            for (int l = 0; l < lanes; ++l) {
                filters[l]->setCutoffAndResonance(cutoffs[i * stride + l], resonances[l]);
                outputs[i * stride + l] = filters[l]->process(inputs[i * stride + l]);
            }
            load();
            continue;
        }
        for (int v = 0; v < sets; ++v) {
            y1[v] = n1[v];
            y2[v] = n2[v];
            y3[v] = n3[v];
            y4[v] = clipped[v];
            x[v] = fb[v];
            const Singles outSet = __builtin_convertvector(clipped[v], Singles);
            std::memcpy(outputs + i * stride + width * v, &outSet, sizeof outSet);
        }
    }
    // What the last frame left, as the one-sample code would have.
    store();
    for (int l = 0; l < lanes; ++l)
        filters[l]->setCutoffAndResonance(cutoffs[(count - 1) * stride + l], resonances[l]);
}

AVX2_BUILD void LowPassFilter::processGroupAvx2(LowPassFilter* const* filters, const float* cutoffs,
                                                const float* resonances, const float* inputs,
                                                float* outputs, int stride, int count) {
    processGroupBody<4, groupSize>(filters, cutoffs, resonances, inputs, outputs, stride, count);
    // The rest of the program is plain SSE code: clear the upper halves on the way out.
    leaveAvx();
}

AVX512_BUILD void LowPassFilter::processWideGroupAvx512(LowPassFilter* const* filters, const float* cutoffs,
                                                        const float* resonances, const float* inputs,
                                                        float* outputs, int count) {
    // Two sets of eight: twice the lanes of the narrower paths in the same chain.
    processGroupBody<8, wideGroupSize>(filters, cutoffs, resonances, inputs, outputs, wideGroupSize, count);
    leaveAvx();
}

void LowPassFilter::processLanes(LowPassFilter* const* filters, const float* cutoffs, const float* resonances,
                                 const float* inputs, float* outputs, int stride, int count) {
    if (useAvx2())
        processGroupAvx2(filters, cutoffs, resonances, inputs, outputs, stride, count);
    else
        processGroupBody<4, groupSize>(filters, cutoffs, resonances, inputs, outputs, stride, count);
}

void LowPassFilter::processGroup(LowPassFilter* const filters[groupSize],
                                 const float (*cutoffs)[groupSize], const float resonances[groupSize],
                                 const float (*inputs)[groupSize], float (*outputs)[groupSize],
                                 int count) {
    processLanes(filters, cutoffs[0], resonances, inputs[0], outputs[0], groupSize, count);
}

void LowPassFilter::processWideGroup(LowPassFilter* const filters[wideGroupSize],
                                     const float (*cutoffs)[wideGroupSize], const float resonances[wideGroupSize],
                                     const float (*inputs)[wideGroupSize], float (*outputs)[wideGroupSize],
                                     int count) {
    if (useAvx512()) {
        processWideGroupAvx512(filters, cutoffs[0], resonances, inputs[0], outputs[0], count);
        return;
    }
    // The lanes are independent: two groups of eight give the same.
    for (int half = 0; half < wideGroupSize; half += groupSize)
        processLanes(filters + half, cutoffs[0] + half, resonances + half, inputs[0] + half, outputs[0] + half,
                     wideGroupSize, count);
}
