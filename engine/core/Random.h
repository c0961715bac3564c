#pragma once
// A seeded random source (the world holds two: the rules' and the effects'). Seeded once per run
// (--seed), so a run with the same seed, inputs and fixed step replays exactly.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : m_Engine(seed) {}
    void Seed(uint64_t seed) { m_Engine.seed(seed); }

    // Uniform in [0, 1].
    float Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(m_Engine); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive for an empty range.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive)
            return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m_Engine);
    }
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive)
            return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(m_Engine);
    }
    std::mt19937_64& Engine() { return m_Engine; }

private:
    std::mt19937_64 m_Engine;
};

}  // namespace Engine
