/*
 * Checks the static Random generator in two ways: seeded, for repeatable sequences and an even
 * spread, and with a scripted source, for exact results at the extreme draws. The source is shared
 * static state, so the fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/runtime/Random.h"

namespace {

using engine::Random;

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override { Random::ResetSourceForTesting(); }

    // A source that hands out the given draws in turn.
    static std::function<uint32_t()> Draws(std::vector<uint32_t> draws) {
        // The counter is shared, so copies of the returned function continue one sequence instead
        // of each starting over. The list wraps around at its end and must not be empty, since its
        // size is the divisor.
        auto index = std::make_shared<size_t>(0);
        return [draws = std::move(draws), index]() { return draws[(*index)++ % draws.size()]; };
    }
};

struct Sequence {
    std::vector<int> ints;
    std::vector<float> floats;
    bool operator==(const Sequence&) const = default;
};

// Alternates the int and float overloads, so a repeated seed must reproduce both from one stream
// of draws.
Sequence Take(int n) {
    Sequence s;
    for (int i = 0; i < n; ++i) {
        s.ints.push_back(Random::Range(0, 1000));
        s.floats.push_back(Random::Range(-1.0f, 1.0f));
    }
    return s;
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    Random::InitState(1234);
    Sequence first = Take(50);
    Random::InitState(1234);
    EXPECT_EQ(Take(50), first);
    Random::InitState(1235);
    EXPECT_NE(Take(50), first);
}

// The expected values follow from scaling the draw to the width: for 3 to 7 the middle draw
// 0x80000000 gives 3 + 4 / 2 = 5, where a remainder would give 3. Equal bounds return that bound.
// The full int32 range has a width that does not fit in an int.
TEST_F(RandomTest, IntegerRangeExcludesItsUpperBound) {
    struct Case {
        int min, max;
        uint32_t draw;
        int expected;
    };
    const Case cases[] = {
        {3, 7, 0u, 3},
        {3, 7, 0xFFFFFFFFu, 6},
        {3, 7, 0x80000000u, 5},
        {-2, 2, 0u, -2},
        {-2, 2, 0xFFFFFFFFu, 1},
        {5, 5, 0xFFFFFFFFu, 5},
        {7, 3, 0u, 3},
        {7, 3, 0xFFFFFFFFu, 6},  // reversed bounds: [3, 7)
        {INT32_MIN, INT32_MAX, 0u, INT32_MIN},
        {INT32_MIN, INT32_MAX, 0xFFFFFFFFu, INT32_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " draw " << c.draw);
        Random::SetSourceForTesting(Draws({c.draw}));
        EXPECT_EQ(Random::Range(c.min, c.max), c.expected);
    }
}

TEST_F(RandomTest, GeneratorCoversTheWholeIntegerRange) {
    Random::InitState(7);
    std::array<int, 10> seen{};
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 10);
        // These assertions also protect the array index below.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        ++seen[static_cast<size_t>(v)];
    }
    for (int count : seen)
        EXPECT_GT(count, 800);  // about 1000 each
}

TEST_F(RandomTest, FloatValuesIncludeBothEnds) {
    Random::SetSourceForTesting(Draws({0u, 0xFFFFFFFFu, 0x80000000u}));
    EXPECT_EQ(Random::value(), 0.0f);
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_NEAR(Random::value(), 0.5f, 1e-6f);

    // Float ranges include both ends. Reversed float bounds are not swapped: the largest draw runs
    // from 4 to the second bound, 2.
    Random::SetSourceForTesting(Draws({0u, 0xFFFFFFFFu}));
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 4.0f);
    Random::SetSourceForTesting(Draws({0xFFFFFFFFu}));
    EXPECT_EQ(Random::Range(4.0f, 2.0f), 2.0f);  // reversed bounds stay inside
}

TEST_F(RandomTest, ResetGoesBackToTheSeededGenerator) {
    Random::InitState(99);
    int expected = Random::Range(0, 1'000'000);
    Random::InitState(99);
    // The scripted draw must not advance the seeded generator, so after the reset its first value
    // is still the expected one.
    Random::SetSourceForTesting(Draws({0u}));
    EXPECT_EQ(Random::Range(0, 1'000'000), 0);
    Random::ResetSourceForTesting();
    EXPECT_EQ(Random::Range(0, 1'000'000), expected);
}

}  // namespace
