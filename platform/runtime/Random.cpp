/*
 * Produces integers and floats from 32-bit draws. Both ranges and value() go through Draw(), which
 * picks the test source if one is set and the shared generator otherwise, under one mutex.
 */
#include "platform/runtime/Random.h"

#include <mutex>
#include <random>
#include <utility>

namespace engine {
namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937 generator{std::random_device{}()};
    std::function<uint32_t()> source;
};

RandomState& S() {
    static RandomState state;
    return state;
}

uint32_t Draw() {
    RandomState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The source runs with the mutex held, so it must not call back into Random.
    if (s.source)
        return s.source();
    return static_cast<uint32_t>(s.generator());
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // Equal bounds return without consuming a draw.
    if (minInclusive == maxExclusive)
        return minInclusive;
    int64_t low = minInclusive < maxExclusive ? minInclusive : maxExclusive;
    int64_t high = minInclusive < maxExclusive ? maxExclusive : minInclusive;
    // 64-bit bounds keep the subtraction from overflowing even between the int limits.
    auto span = static_cast<uint64_t>(high - low);
    // Scales the draw onto the span: the bias is below span / 2^32, far under anything a game sees.
    auto offset = (static_cast<uint64_t>(Draw()) * span) >> 32;
    // For Range(0, 10), a draw of 2147483648 gives offset 5 and the largest draw gives 9, so the
    // upper bound is not reached.
    return static_cast<int>(low + static_cast<int64_t>(offset));
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = value();
    float result = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding may step just past an end; keep the result inside the bounds.
    float low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    float high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return result < low ? low : (result > high ? high : result);
}

float Random::value() {
    // Dividing by 2^32 - 1 maps the largest draw to exactly 1.
    double t = static_cast<double>(Draw()) / 4294967295.0;
    return static_cast<float>(t);
}

void Random::InitState(uint32_t seed) {
    RandomState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.generator.seed(seed);
}

void Random::SetSourceForTesting(std::function<uint32_t()> source) {
    RandomState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

void Random::ResetSourceForTesting() {
    RandomState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = nullptr;
}

}  // namespace engine
