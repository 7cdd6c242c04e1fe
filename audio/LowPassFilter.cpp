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

// The body is compiled twice: for plain x86-64 and for AVX2, where a lane vector fits
// one register. Both round the same (the build forbids fused multiply-adds). Two sets
// of four lanes are worked on together, so that one set's chain of dependent stages
// runs while the other's waits.
template <int variant>
__attribute__((always_inline)) inline void LowPassFilter::processGroupBody(
    LowPassFilter* const filters[groupSize], const float (*cutoffs)[groupSize],
    const float resonances[groupSize], const float (*inputs)[groupSize],
    float (*outputs)[groupSize], int count) {
    if (count <= 0)
        return;
    constexpr int sets = groupSize / 4;
    // Between frames oldY1..oldY3 always equal y1..y3, so five values carry the state.
    Lanes y1[sets], y2[sets], y3[sets], y4[sets], x[sets], q[sets];
    auto load = [&] {
        for (int l = 0; l < groupSize; ++l) {
            y1[l / 4][l % 4] = filters[l]->y1;
            y2[l / 4][l % 4] = filters[l]->y2;
            y3[l / 4][l % 4] = filters[l]->y3;
            y4[l / 4][l % 4] = filters[l]->y4;
            x[l / 4][l % 4] = filters[l]->oldX;
        }
    };
    auto store = [&] {
        for (int l = 0; l < groupSize; ++l) {
            LowPassFilter& filter = *filters[l];
            filter.y1 = filter.oldY1 = y1[l / 4][l % 4];
            filter.y2 = filter.oldY2 = y2[l / 4][l % 4];
            filter.y3 = filter.oldY3 = y3[l / 4][l % 4];
            filter.y4 = y4[l / 4][l % 4];
            filter.feedbackInput = filter.oldX = x[l / 4][l % 4];
        }
    };
    for (int l = 0; l < groupSize; ++l)
        q[l / 4][l % 4] = resonances[l];
    load();
    const Lanes infinity = {INFINITY, INFINITY, INFINITY, INFINITY};

    for (int i = 0; i < count; ++i) {
        Lanes n1[sets], n2[sets], n3[sets], n4[sets], clipped[sets], fb[sets];
        LaneBits trouble = {0, 0, 0, 0};
        for (int v = 0; v < sets; ++v) {
            Floats cutoff4, input4;
            std::memcpy(&cutoff4, &cutoffs[i][4 * v], sizeof cutoff4);
            std::memcpy(&input4, &inputs[i][4 * v], sizeof input4);
            Lanes c = __builtin_convertvector(cutoff4, Lanes);
            c = c < 50.0 ? 50.0 : c;
            const Lanes f = 2.0 * c / 44100.0;
            const Lanes p = f * (1.8 - 0.8 * f);
            const Lanes k = 2.0 * p - 1.0;
            const Lanes t = (1.0 - p) * 1.386249;
            const Lanes r = q[v] * (t * t + 6.0 * t + 12.0) / (t * t - 6.0 * t + 12.0);

            fb[v] = __builtin_convertvector(input4, Lanes) - r * y4[v];
            n1[v] = p * fb[v] + p * x[v] - k * y1[v];
            n2[v] = p * n1[v] + p * y1[v] - k * y2[v];
            n3[v] = p * n2[v] + p * y2[v] - k * y3[v];
            n4[v] = p * n3[v] + p * y3[v] - k * y4[v];
            clipped[v] = n4[v] - n4[v] * n4[v] * n4[v] / 6.0;
            trouble |= (fb[v] == -infinity) | (n4[v] != n4[v]) | (clipped[v] == infinity) |
                       (clipped[v] == -infinity);
        }
        // A protection about to trigger: this frame goes through the one-sample code.
        if (__builtin_expect(anyLane(trouble), 0)) {
            store();
            for (int l = 0; l < groupSize; ++l) {
                filters[l]->setCutoffAndResonance(cutoffs[i][l], resonances[l]);
                outputs[i][l] = filters[l]->process(inputs[i][l]);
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
            const Floats out4 = __builtin_convertvector(clipped[v], Floats);
            std::memcpy(&outputs[i][4 * v], &out4, sizeof out4);
        }
    }
    // What the last frame left, as the one-sample code would have.
    store();
    for (int l = 0; l < groupSize; ++l)
        filters[l]->setCutoffAndResonance(cutoffs[count - 1][l], resonances[l]);
}

AVX2_BUILD void LowPassFilter::processGroupAvx2(
    LowPassFilter* const filters[groupSize], const float (*cutoffs)[groupSize],
    const float resonances[groupSize], const float (*inputs)[groupSize],
    float (*outputs)[groupSize], int count) {
    processGroupBody<1>(filters, cutoffs, resonances, inputs, outputs, count);
    // The rest of the program is plain SSE code: clear the upper halves on the way out.
    leaveAvx();
}

void LowPassFilter::processGroup(LowPassFilter* const filters[groupSize],
                                 const float (*cutoffs)[groupSize], const float resonances[groupSize],
                                 const float (*inputs)[groupSize], float (*outputs)[groupSize],
                                 int count) {
    if (cpuHasAvx2())
        processGroupAvx2(filters, cutoffs, resonances, inputs, outputs, count);
    else
        processGroupBody<0>(filters, cutoffs, resonances, inputs, outputs, count);
}
