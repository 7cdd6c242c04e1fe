#include "util/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

TEST(RandomGenerator, IsOneProcessWideInstance) {
    EXPECT_EQ(&RandomGenerator::instance(), &RandomGenerator::instance());
}

TEST(RandomGenerator, ExactValues) {
    // Literal results of the draw's arithmetic worked by hand: the state value after
    // the increment, and the bits of the float it gives.
    const struct {
        std::uint32_t value;
        std::uint32_t bits;
    } cases[] = {
        {1, 0x3ec60c6a},     // state 0 draws with the value 1: x = 1 ^ 8192 = 8193
        {2, 0x3f2595c3},
        {12345, 0x3d5b5b18},
        {0xffffffff, 0x3f733756},
        {0, 0x3eb7dc8c},     // the state wraps from 0xffffffff to 0
    };
    RandomGenerator& random = RandomGenerator::instance();
    for (const auto& c : cases) {
        random.setState(c.value - 1);
        const float u = random.randomUnit();
        std::uint32_t bits;
        std::memcpy(&bits, &u, sizeof bits);
        EXPECT_EQ(bits, c.bits) << std::hex << "value 0x" << c.value << ": u = " << u;
        EXPECT_EQ(random.state(), c.value);
    }

    // randomInt(16) at both ends: m = 69 rounds v to exactly 1 (u = 1, giving 15);
    // the largest m round v to -1 (u = 0, giving 0).
    random.setState(5750294);
    EXPECT_EQ(random.randomInt(16), 15);
    EXPECT_EQ(random.state(), 5750295u);
    random.setState(2676097);
    EXPECT_EQ(random.randomInt(16), 0);
    random.setState(5750294);
    EXPECT_EQ(random.randomUnit(), 1.0f);
    random.setState(2676097);
    EXPECT_EQ(random.randomUnit(), 0.0f);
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
