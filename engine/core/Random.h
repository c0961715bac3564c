#pragma once
// A random stream. The world holds two, both seeded from the run's seed (--seed): the rules
// stream and the effects stream (World::GetRandom, World::GetEffectsRandom), so a run with the
// same seed, inputs and fixed step replays exactly, and effects never shift a deal.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : m_Engine(seed) {}
    // A seed for stream `stream` of a run seeded `seed`: far apart for neighbouring seeds and
    // streams (the SplitMix64 finaliser), so the streams do not echo each other.
    static constexpr uint64_t StreamSeed(uint64_t seed, uint64_t stream) {
        uint64_t z = seed + 0x9E3779B97F4A7C15ull * (stream + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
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
