#pragma once

#include <cstdint>
#include <functional>

namespace engine {

/// The game's random numbers: one generator (std::mt19937) for the whole process, seeded
/// from the system at first use, deterministic after InitState(seed). Every result is made
/// from 32-bit draws, so a test source set with SetSourceForTesting decides them exactly.
class Random {
public:
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    /// With the bounds reversed the result lies in [maxExclusive, minInclusive).
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive] (either order of the bounds).
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1], both ends included.
    static float value();
    /// Reseeds the generator; the same seed gives the same sequence.
    static void InitState(uint32_t seed);

    /// Replaces the generator by `source` (each call gives one 32-bit draw).
    static void SetSourceForTesting(std::function<uint32_t()> source);
    /// Goes back to the generator (its state kept from before the test source).
    static void ResetSourceForTesting();
};

}  // namespace engine
