#pragma once
// The deal's rules as plain values: which shape, angle and colour the next piece gets. It keeps
// the per-shape rules made from the catalogue (unlock counts, limits within windows of 45 deals,
// the unique-shape rule), the early-game boost of three named shapes and the game's deal count.
// No engine objects: `BlockSpawner` asks it for every piece it makes, and the balance lab plays
// whole games with it on a BoardModel.
//
// Every draw comes from the Random passed in, in a fixed order per deal: the colour, the shape,
// the angle. The catalogue must outlive the dealer (the rules share its angle lists).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BlockAngle.h"
#include "board/BlockSpawnRule.h"
#include "board/GridElementType.h"

namespace Engine {
class Random;
}

namespace Tessel {

class BlockConfigures;

// Cells per colour, indexed by the colour's value (Gray 0 .. Cyan 5), as BoardModel counts them.
using ColourCounts = std::array<int32_t, 6>;

struct DealtPiece {
    size_t rule = 0;  // index into rules() (catalogue order)
    BlockAngle angle = BlockAngle::ANGLE_0;
    GridElementType type = GridElementType::Blue;
    // False when the colour walk found no balanced colour (nothing counted, or rounding) and the
    // colour was drawn uniformly instead.
    bool balancedColour = true;
};

class BlockDealer {
public:
    // The per-shape limits count deals in windows of this many deals.
    static constexpr int32_t SPAWN_WINDOW = 45;
    // Deals whose count before the deal is at most this may be boosted ...
    static constexpr int32_t BOOST_LAST_COUNT = 9;
    // ... to this weight (every other available shape weighs 1) ...
    static constexpr float BOOSTED_PROBABILITY = 5.f;
    // ... until this many boosted shapes were dealt within the first nine deals.
    static constexpr int32_t BOOST_LIMIT = 2;
    // A colour holding this share (per cent) of the counted cells or more gets no weight.
    static constexpr float BALANCED_SHARE = 20.f;

    // Rebuilds the rules from `catalogue` (nothing when it is null), weights 0 for shapes not
    // yet unlocked at the current deal count and 1 for the others.
    void ConfigureRules(const BlockConfigures* catalogue);
    // The ids whose weight is boosted early in a game ("Block_13_1", "Block_9", "Block_11_4").
    void SetMustAvailableBlockOn9Spawns(std::vector<std::string> ids) {
        m_MustAvailableBlockOn9Spawns = std::move(ids);
    }
    const std::vector<std::string>& mustAvailableBlockOn9Spawns() const {
        return m_MustAvailableBlockOn9Spawns;
    }

    // One deal. `counts` are the colour counts the balance sees (the board's last recount plus
    // the pieces dealt since); `uniqueInTray` whether a unique shape lies in the tray. Advances
    // the window counter of the chosen shape, the deal count and the boost counter; the caller
    // adds the piece's cells to its colour count. Needs at least one rule.
    DealtPiece Deal(Engine::Random& random, const ColourCounts& counts, bool uniqueInTray);
    // The balanced colour: colours holding less than a fifth of the counted cells are drawn
    // with weight 20 - share; uniform over Blue..Cyan (balancedColour false) when nothing is
    // counted.
    static DealtPiece ChooseColour(Engine::Random& random, const ColourCounts& counts);

    // A new game: the deal count and the boost counter to 0. The window counters are left; the
    // next deal, at count 0, clears them.
    void NewGame();
    // The deal count restored from a saved tray.
    void SetSpawnedCount(int32_t count) { m_SpawnedCount = count; }

    bool IsUnique(const std::string& id) const;
    bool IsMustAvailable(const std::string& id) const;

    const std::vector<BlockSpawnRule>& rules() const { return m_BlockRules; }
    const std::vector<std::string>& uniqueIds() const { return m_UniqueIds; }
    int32_t spawnedCount() const { return m_SpawnedCount; }
    int32_t mustAvailableBlockSpawnedCount() const { return m_MustAvailableBlockSpawnedCount; }

private:
    void UpdateProbabilities(int32_t spawnedBefore, bool uniqueInTray);
    size_t DrawRule(Engine::Random& random) const;

    std::vector<BlockSpawnRule> m_BlockRules;
    std::vector<std::string> m_UniqueIds;
    std::vector<std::string> m_MustAvailableBlockOn9Spawns{"Block_13_1", "Block_9", "Block_11_4"};
    int32_t m_MustAvailableBlockSpawnedCount = 0;
    int32_t m_SpawnedCount = 0;
};

}  // namespace Tessel
