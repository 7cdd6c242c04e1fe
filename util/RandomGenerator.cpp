#include "util/RandomGenerator.h"

#include <ctime>

RandomGenerator& RandomGenerator::instance() {
    static RandomGenerator generator;
    return generator;
}

RandomGenerator::RandomGenerator()
    : state_(static_cast<std::uint32_t>(std::time(nullptr))) {}

float RandomGenerator::unitFromState(std::uint32_t value) {
    const std::uint32_t x = value ^ (value << 13);
    const std::uint32_t m = (x * (x * x * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    // Exact in double (m has at most 31 bits), so the value is rounded to single
    // precision exactly once.
    const float v = static_cast<float>(1.0 - static_cast<double>(m) / 1073741824.0);
    return (v + 1.0f) * 0.5f;
}

float RandomGenerator::randomUnit() {
    return unitFromState(state_.fetch_add(1, std::memory_order_relaxed) + 1u);
}

int RandomGenerator::randomInt(int n) {
    const double u = randomUnit();
    return static_cast<int>(u * (static_cast<double>(n) - static_cast<double>(0.00001f)));
}
