#pragma once

#include <atomic>
#include <cstdint>

/// The one source of chance in the game: item placement, refusals, the pitch file
/// chosen at start-up and the noise of the drums all draw from the same state.
///
/// A function-local singleton seeded from the calendar time in whole seconds (two
/// runs started in the same second draw the same numbers). Both threads draw from
/// it: the increment of the state is one atomic fetch-and-add, so no two draws ever
/// see the same value; the rest of a draw works on that value alone. A draw takes
/// no lock and allocates nothing, so the audio thread may call it.
class RandomGenerator {
public:
    /// The process-wide generator, created on the first call. Thread-safe.
    static RandomGenerator& instance();
    /// A generator of its own starting at state seed, for tests that must not share
    /// the process-wide one; the game draws only from instance().
    explicit RandomGenerator(std::uint32_t seed) : state_(seed) {}

    /// One draw: a float in [0, 1], both ends included.
    float randomUnit();

    /// A whole number in [0, n - 1] for n >= 1; 0 for n = 0.
    int randomInt(int n);

    /// Current state, for tests and the offline renderer.
    std::uint32_t state() const { return state_.load(std::memory_order_relaxed); }

    /// Replaces the state. Only for tests and tools that need a repeatable run;
    /// the game itself never reseeds.
    void setState(std::uint32_t value) { state_.store(value, std::memory_order_relaxed); }

    /// The arithmetic of one draw, given the already incremented state value.
    static float unitFromState(std::uint32_t value);

private:
    RandomGenerator();

    std::atomic<std::uint32_t> state_;
};
