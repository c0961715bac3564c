/*
 * Deals each piece by weighted draws, keeping only counters and per-shape rules between deals.
 * ConfigureRules turns the catalogue into rules and has to run before Deal. Each Deal refreshes
 * the weights from the counters, draws colour, shape and angle from one Random, then advances the
 * counters, which shape the next deal's weights. Reordering those draws would give a different
 * game for the same random sequence.
 */
#include "board/BlockDealer.h"

#include <algorithm>
#include <cassert>

#include "board/BlockConfigures.h"
#include "engine/core/Random.h"

namespace Tessel {

void BlockDealer::ConfigureRules(const BlockConfigures* catalogue) {
    m_BlockRules.clear();
    m_UniqueIds.clear();
    if (catalogue == nullptr) {
        return;
    }
    m_BlockRules.reserve(catalogue->blocks().size());
    for (const BlockData& data : catalogue->blocks()) {
        BlockSpawnRule rule = BlockSpawnRule::FromData(data);
        // A starting weight only, since Deal recomputes it before drawing. The rebuilt rules also
        // start with window counters at 0, while the deal count carries on.
        rule.probability = m_SpawnedCount < rule.availableFromSpawnCount ? 0.f : 1.f;
        if (data.isUniqueBlock) {
            m_UniqueIds.push_back(data.id);
        }
        m_BlockRules.push_back(std::move(rule));
    }
}

void BlockDealer::NewGame() {
    m_MustAvailableBlockSpawnedCount = 0;
    m_SpawnedCount = 0;
}

bool BlockDealer::IsUnique(const std::string& id) const {
    return std::find(m_UniqueIds.begin(), m_UniqueIds.end(), id) != m_UniqueIds.end();
}

bool BlockDealer::IsMustAvailable(const std::string& id) const {
    return std::find(m_MustAvailableBlockOn9Spawns.begin(), m_MustAvailableBlockOn9Spawns.end(),
                     id) != m_MustAvailableBlockOn9Spawns.end();
}

// The order of the tests matters: the three that give 0 come before the boost, so a boosted shape
// that is still locked, at its limit or barred as unique cannot be drawn.
void BlockDealer::UpdateProbabilities(int32_t spawnedBefore, bool uniqueInTray) {
    for (BlockSpawnRule& rule : m_BlockRules) {
        if (spawnedBefore < rule.availableFromSpawnCount) {
            rule.probability = 0.f;
        } else if (rule.limitCountOnARow >= 0 && rule.spawnedCountOnARow >= rule.limitCountOnARow) {
            rule.probability = 0.f;
        } else if (rule.isUniqueBlock && uniqueInTray) {
            rule.probability = 0.f;
        } else if (spawnedBefore <= BOOST_LAST_COUNT && IsMustAvailable(rule.id) &&
                   m_MustAvailableBlockSpawnedCount < BOOST_LIMIT) {
            rule.probability = BOOSTED_PROBABILITY;
        } else {
            rule.probability = 1.f;
        }
    }
}

size_t BlockDealer::DrawRule(Engine::Random& random) const {
    float total = 0.f;
    for (const BlockSpawnRule& rule : m_BlockRules) {
        total += rule.probability;
    }
    // Walks the weights as adjoining segments. With weights 1, 0, 5 and a random value of 0.5, r
    // starts at 3, drops to 2 after the first shape, stays 2 past the second and lands on index 2.
    float r = total * random.Value();
    for (size_t i = 0; i < m_BlockRules.size(); ++i) {
        if (r <= m_BlockRules[i].probability) {
            return i;
        }
        r -= m_BlockRules[i].probability;
    }
    // Only rounding can leave r above the last weights: the draw was meant for the last shape
    // that has a weight.
    for (size_t i = m_BlockRules.size(); i-- > 0;) {
        if (m_BlockRules[i].probability > 0.f) {
            return i;
        }
    }
    return 0;
}

DealtPiece BlockDealer::Deal(Engine::Random& random, const ColourCounts& counts,
                             bool uniqueInTray) {
    assert(!m_BlockRules.empty() &&
           "BlockDealer: no rules; call ConfigureRules with a loaded, non-empty catalogue first");
    const int32_t spawnedBefore = m_SpawnedCount;
    // True at counts 0, 45, 90 and so on. The reset must precede UpdateProbabilities, or a shape
    // that reached its limit in the old window would still weigh 0 on the first deal of the new
    // one.
    if (spawnedBefore % SPAWN_WINDOW == 0) {
        for (BlockSpawnRule& rule : m_BlockRules) {
            rule.spawnedCountOnARow = 0;
        }
    }
    UpdateProbabilities(spawnedBefore, uniqueInTray);
    DealtPiece dealt = ChooseColour(random, counts);
    dealt.rule = DrawRule(random);
    BlockSpawnRule& rule = m_BlockRules[dealt.rule];
    dealt.angle = rule.GetRandomAngle(random);

    ++rule.spawnedCountOnARow;
    ++m_SpawnedCount;
    // Tested after the increment, so deals one to nine count towards BOOST_LIMIT. The tenth deal,
    // with a count of 9 before it, can still be boosted but is not counted here.
    if (m_SpawnedCount <= BOOST_LAST_COUNT && IsMustAvailable(rule.id)) {
        ++m_MustAvailableBlockSpawnedCount;
    }
    return dealt;
}

DealtPiece BlockDealer::ChooseColour(Engine::Random& random, const ColourCounts& counts) {
    std::array<float, std::size(PLAYABLE_TYPES)> playable{};
    float total = 0.f;
    for (size_t i = 0; i < playable.size(); ++i) {
        playable[i] = static_cast<float>(counts[static_cast<size_t>(PLAYABLE_TYPES[i])]);
        total += playable[i];
    }
    DealtPiece dealt;
    // With nothing counted no share can be formed: fall through to the uniform colour.
    if (total > 0.f) {
        std::array<float, playable.size()> weights{};
        float weightSum = 0.f;
        for (size_t i = 0; i < playable.size(); ++i) {
            // Share in per cent: 6 cells out of 50 counted give 12 and so a weight of 8, while a
            // share of 35 gives 0. The scarcer a colour is, the likelier it is.
            const float share = playable[i] * 100.f / total;
            weights[i] = share >= BALANCED_SHARE ? 0.f : BALANCED_SHARE - share;
            weightSum += weights[i];
        }
        float r = random.Value() * weightSum;
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r <= weights[i]) {
                dealt.type = PLAYABLE_TYPES[i];
                return dealt;
            }
            r -= weights[i];
        }
    }
    dealt.balancedColour = false;
    // The upper bound of Range is exclusive, so the + 1 keeps Cyan in the draw.
    dealt.type = static_cast<GridElementType>(random.Range(
        static_cast<int>(GridElementType::Blue), static_cast<int>(GridElementType::Cyan) + 1));
    return dealt;
}

}  // namespace Tessel
