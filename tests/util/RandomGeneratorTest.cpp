#include "util/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

// The draw written out step by step, in the widest arithmetic, as the reference.
float referenceUnit(std::uint32_t value) {
    const std::uint64_t x = (value ^ (value << 13)) & 0xffffffffu;
    const std::uint64_t inner = (x * x * 15731u + 789221u) & 0xffffffffu;
    const std::uint64_t m = ((x * inner - 771171059u) & 0xffffffffu) & 0x7fffffffu;
    const float v = static_cast<float>(1.0L - static_cast<long double>(m) / 1073741824.0L);
    return (v + 1.0f) * 0.5f;
}

} // namespace

TEST(RandomGenerator, IsOneProcessWideInstance) {
    EXPECT_EQ(&RandomGenerator::instance(), &RandomGenerator::instance());
}

TEST(RandomGenerator, ExactValues) {
    RandomGenerator& random = RandomGenerator::instance();
    random.setState(0);
    // state 0 draws with the value 1: x = 1 ^ 8192 = 8193.
    const std::uint32_t x = 8193;
    const std::uint32_t m = (x * (x * x * 15731u + 789221u) - 771171059u) & 0x7fffffffu;
    const float expected = (static_cast<float>(1.0 - m / 1073741824.0) + 1.0f) * 0.5f;
    EXPECT_EQ(random.randomUnit(), expected);
    EXPECT_EQ(random.state(), 1u);

    for (std::uint32_t value : {2u, 3u, 12345u, 0x7fffffffu, 0xfffffffeu, 0xffffffffu, 0u}) {
        random.setState(value - 1);
        EXPECT_EQ(random.randomUnit(), referenceUnit(value)) << "value " << value;
    }
}

TEST(RandomGenerator, UnitStaysInRangeAndReachesBothEnds) {
    // m = 0 gives exactly 1; the largest m round to -1, giving exactly 0.
    float low = 1.0f;
    float high = 0.0f;
    RandomGenerator& random = RandomGenerator::instance();
    random.setState(777);
    for (int i = 0; i < 200000; ++i) {
        const float u = random.randomUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

TEST(RandomGenerator, RandomIntBounds) {
    RandomGenerator& random = RandomGenerator::instance();
    random.setState(99);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.randomInt(1), 0);
        EXPECT_EQ(random.randomInt(0), 0);
        const int v = random.randomInt(16);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 16);
    }
    // The multiplication by n - 0.00001 keeps u = 1 below n and u = 0 at 0.
    EXPECT_EQ(static_cast<int>(1.0 * (16.0 - static_cast<double>(0.00001f))), 15);
}

TEST(RandomGenerator, SameSeedSameDraws) {
    RandomGenerator& random = RandomGenerator::instance();
    std::vector<int> first;
    random.setState(4242);
    for (int i = 0; i < 50; ++i)
        first.push_back(random.randomInt(100));
    random.setState(4242);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(random.randomInt(100), first[i]);
}

TEST(RandomGenerator, TwoThreadsNeverShareAValue) {
    RandomGenerator& random = RandomGenerator::instance();
    random.setState(0);
    constexpr int perThread = 100000;
    std::thread a([&] {
        for (int i = 0; i < perThread; ++i)
            random.randomUnit();
    });
    std::thread b([&] {
        for (int i = 0; i < perThread; ++i)
            random.randomUnit();
    });
    a.join();
    b.join();
    // Every increment was counted exactly once.
    EXPECT_EQ(random.state(), static_cast<std::uint32_t>(2 * perThread));
}
