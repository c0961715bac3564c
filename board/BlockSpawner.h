#pragma once
// Fills and keeps the tray: three slots, each holding one piece or nothing. When all three are
// empty it deals three new pieces at once. Each deal draws a shape by weights that follow the
// catalogue's spawn settings (unlock counts, per-shape limits within windows of 45 deals, the
// unique-shape rule) with an early-game boost for three named shapes, and a colour that keeps
// the colours on the board balanced. It also saves and restores the tray, clears it for a new
// game, and tells the tutorial where slot 1 is.
//
// Scene settings (wire before DoConfigure): the container that parents the tray's pieces, the
// three slot nodes (in the container's space: a piece's local position is set to its slot
// node's local position), the shape catalogue (its prefabs bound with BlockPrefabs::Bind) and
// the layout values in Settings. The board whose colour counts the deal balances and the colour
// catalogue are wired with SetBoard / SetTypeConfigures; both must outlive the spawner.
//
// What each deal draws is BlockDealer's; the spawner makes the pieces. Every random draw comes
// from World::GetRandom(). Main thread only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/BlockAngle.h"
#include "board/BlockDealer.h"
#include "board/BlockSpawnRule.h"
#include "board/GridElementType.h"
#include "engine/core/Math.h"
#include "engine/routine/Callback.h"
#include "engine/routine/Routine.h"
#include "foundation/BaseBehaviour.h"

namespace Tessel {

class Block;
class BlockConfigures;
class Board;
class GridElementTypeConfigures;

class BlockSpawner : public BaseBehaviour {
public:
    static constexpr int SLOT_COUNT = 3;
    // The per-shape limits count deals in windows of this many deals.
    static constexpr int32_t SPAWN_WINDOW = BlockDealer::SPAWN_WINDOW;
    // Early-game boost and colour balance: see BlockDealer.
    static constexpr int32_t BOOST_LAST_COUNT = BlockDealer::BOOST_LAST_COUNT;
    static constexpr float BOOSTED_PROBABILITY = BlockDealer::BOOSTED_PROBABILITY;
    static constexpr int32_t BOOST_LIMIT = BlockDealer::BOOST_LIMIT;
    static constexpr float BALANCED_SHARE = BlockDealer::BALANCED_SHARE;

    struct Settings {
        // Local y of the spawner node when shown (its resting height) and when hidden.
        float restingY = -6.13f;
        float hiddenY = -15.f;
    };

    // --- scene settings ----------------------------------------------------------------------
    void SetBlockContainer(Engine::Transform* container) { m_BlockContainer = container; }
    // The tray slots 0, 1, 2. Fewer than three non-null nodes log "Block Spawner: need 3
    // spawning positions" at error level; a missing slot then rests at the container's origin.
    void SetSpawningPositions(std::span<Engine::Transform* const> positions);
    void SetConfigures(const BlockConfigures* configures) { m_Configures = configures; }
    void SetSettings(const Settings& settings) { m_Settings = settings; }
    const Settings& settings() const { return m_Settings; }
    void SetBoard(Board* board) { m_Board = board; }
    void SetTypeConfigures(const GridElementTypeConfigures* configures) {
        m_TypeConfigures = configures;
    }
    // The ids whose weight is boosted early in a game ("Block_13_1", "Block_9", "Block_11_4").
    void SetMustAvailableBlockOn9Spawns(std::vector<std::string> ids) {
        m_Dealer.SetMustAvailableBlockOn9Spawns(std::move(ids));
    }

    // --- set-up ------------------------------------------------------------------------------
    // Starts DoConfigure on this spawner.
    void Configure(Engine::Callback onComplete);
    // Empties the tray, zeroes the deal counters and builds the rules from the catalogue; one
    // frame later calls `onComplete`.
    Engine::Routine DoConfigure(Engine::Callback onComplete);

    // --- the tray ----------------------------------------------------------------------------
    // The piece in slot `index` (0..2), or null.
    Block* GetBlock(int index) const;
    // Empties slot `index`; the piece itself is left to the caller.
    void RemoveBlock(int index);
    // True when all three slots are empty.
    bool CheckIfShouldBeSpawnMore() const;
    // Starts DoSpawnAndShowBlocks on this spawner.
    void SpawnAndShowBlocks();
    // A new tray: recounts the board's colours, deals slots 0, 1, 2 in order (each deal sees
    // the earlier slots' pieces and colours), and shows them one frame later.
    Engine::Routine DoSpawnAndShowBlocks();
    // Resets slot `index`'s piece, returns it to the pool and empties the slot; deals a new
    // tray when that left all three slots empty.
    void DespawnBlock(int index);
    // Every tray piece grows from scale 0 to tray scale over 0.2 s.
    void ShowBlocks();

    // --- dealing -----------------------------------------------------------------------------
    // Deals one piece under the container at scale 0, configured, its cells added to the
    // board's count for its colour; the caller puts it into a slot and positions it. Always
    // returns a piece once the spawner is configured with a non-empty catalogue.
    Block* GetRandomBlock();
    // The balanced colour: colours holding less than a fifth of the counted cells are drawn
    // with weight 20 - share; uniform over Blue..Cyan when nothing is counted.
    GridElementType GetRandomBlockType();
    // A table by difficulty and move count; no step of the deal consults it.
    static float GetProbabilityByMoveAndDifficulty(int moves, BlockDifficulty difficulty);
    // World position (x, y) of slot 1, whatever it holds.
    Engine::Vec2 GetTutorialBlockWorldPosition() const;
    // Tween the spawner node's local y to the resting height / the hidden height (OutCubic).
    void Show(float duration);
    void Hide(float duration);

    // --- game events -------------------------------------------------------------------------
    // A new game: deal counters to 0, every tray piece reset and returned to the pool, the
    // saved tray cleared and the store flushed.
    void Reset();
    // The game is lost: the saved tray is cleared and the store flushed.
    void HandleLose();
    // Replaces the piece in one slot with the given shape, angle and colour, shown at tray
    // scale. Changes neither the deal count nor the colour counts; an unknown id gets the
    // catalogue's first shape but keeps the id.
    void ChangeBlock(int blockIndex, const std::string& blockId, BlockAngle angle,
                     GridElementType blockType);
    void ChangeAllBlocks(const std::string& blockId, BlockAngle angle, GridElementType blockType);

    // --- the saved tray ----------------------------------------------------------------------
    // Restores the tray from "prefs_block_saved_data" (deal count first, then the slots), or
    // deals three fresh pieces when nothing usable is stored. Pieces are made at scale 0; call
    // ShowBlocks afterwards.
    void LoadSavedBlocks();
    // Fills the three slots from `dataNode`'s "blocks": restored pieces, empty slots, and fresh
    // deals for slots the array does not describe. Restored pieces count neither as deals nor
    // in the colour counts.
    void LoadBlocksByJsonNode(const nlohmann::json& dataNode);
    // Stores the tray document (the empty text for an empty tray) and flushes the store.
    void SaveBlocks();
    // The tray document SaveBlocks stores.
    std::string GetBlocksData() const;

    // --- state, for the game's tools and tests -----------------------------------------------
    const std::vector<BlockSpawnRule>& blockRules() const { return m_Dealer.rules(); }
    const std::vector<std::string>& uniqueIds() const { return m_Dealer.uniqueIds(); }
    int32_t spawnedCount() const { return m_Dealer.spawnedCount(); }
    int32_t mustAvailableBlockSpawnedCount() const {
        return m_Dealer.mustAvailableBlockSpawnedCount();
    }

protected:
    void Release() override;

private:
    void ConfigureRules();
    bool CheckIfUniqueBlockSpawned() const;
    // The board's colour counts as the dealer reads them.
    ColourCounts BoardColourCounts() const;
    // Takes a piece of `prefab` from the pool under the container, at its origin and scale 0,
    // and configures it.
    Block& MakePiece(const Engine::Prefab& prefab, BlockAngle angle,
                     const GridElementTypeData& typeData, const std::string& id);
    void ReturnToPool(Block& block);
    void DealIntoSlot(int index);
    Engine::Vec3 SlotLocalPosition(int index) const;
    const GridElementTypeData& TypeData(GridElementType type) const;
    static bool IsValidIndex(int index);

    Engine::Transform* m_BlockContainer = nullptr;
    std::array<Engine::Transform*, SLOT_COUNT> m_SpawningPositions{};
    const BlockConfigures* m_Configures = nullptr;
    Engine::Transform* m_Transform = nullptr;
    // The rules, the deal count and the boost counter.
    BlockDealer m_Dealer;
    std::array<Block*, SLOT_COUNT> m_Blocks{};

    Settings m_Settings;
    Board* m_Board = nullptr;
    const GridElementTypeConfigures* m_TypeConfigures = nullptr;
};

}  // namespace Tessel
