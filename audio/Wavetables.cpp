/*
 * Builds sawtooth and square tables by summing sine harmonics, once, when instance() is first
 * called. prepare() triggers that early unless the deferred flag was set before it.
 */
#include "audio/Wavetables.h"

#include <atomic>
#include <cmath>

namespace {
std::atomic<bool> deferred{false};
} // namespace

const Wavetables& Wavetables::instance() {
    // The language makes this initialisation run once, with other threads waiting until it is
    // done.
    static const Wavetables wavetables;
    return wavetables;
}

void Wavetables::prepare() {
    if (!deferred.load(std::memory_order_relaxed))
        instance();
}

void Wavetables::deferUntilRead() { deferred.store(true, std::memory_order_relaxed); }

int Wavetables::tableIndexFor(float f) {
    // NaN fails each comparison and so reaches the last table.
    if (f <= 440.0f) return 0;
    if (f <= 660.0f) return 1;
    if (f <= 880.0f) return 2;
    if (f <= 1100.0f) return 3;
    if (f <= 1320.0f) return 4;
    if (f <= 1540.0f) return 5;
    return 6;
}

Wavetables::Wavetables() : tables{} {
    for (int t = 0; t < tableCount; ++t) {
        const bool square = t >= 7;
        // Halves from 128 to 2 over each group of seven. Table 0 sums harmonics 1 to 127 and table
        // 6 only the fundamental; table 13 sums 1 and 3.
        const int limit = 128 >> (t % 7);
        // Sawtooth: every harmonic below limit; square: the odd ones below 2 * limit.
        const int step = square ? 2 : 1;
        const int end = square ? 2 * limit : limit;
        for (int n = 1; n < end; n += step) {
            const float gain = 1.0f / static_cast<float>(n);
            for (int i = 0; i < tableLength; ++i) {
                const float x = static_cast<float>(i) / 1024.0f;
                const float s = static_cast<float>(n) * x * 6.283185f;
                const float sine = static_cast<float>(std::sin(static_cast<double>(s)));
                tables[t][i] += sine * gain * 0.5f;
            }
        }
    }
}
