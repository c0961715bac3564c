/*
 * Turns the dealer's draws into pooled pieces and keeps them in m_Blocks, where a null pointer is
 * an empty slot. A fresh deal runs from DealIntoSlot through GetRandomBlock to MakePiece, while
 * restored and replaced pieces enter at MakePiece and so bypass both the dealer and the board's
 * colour counts. Pieces are made at scale 0 and wait for ShowBlocks or ChangeBlock to scale them
 * up. The catalogue has to be wired before DoConfigure builds the rules, and the rules have to
 * exist before the first deal.
 */
#include "board/BlockSpawner.h"

#include <algorithm>
#include <cassert>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/Board.h"
#include "board/GridElementTypeConfigures.h"
#include "board/SavedTray.h"
#include "engine/pool/ObjectPool.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"

namespace Tessel {

// Old nodes are cleared first, so a shorter span leaves no stale slot behind. Entries past the
// third are ignored; two nodes and a null count as 2, which logs the error but still keeps both
// nodes.
void BlockSpawner::SetSpawningPositions(std::span<Engine::Transform* const> positions) {
    m_SpawningPositions = {};
    int wired = 0;
    for (size_t i = 0; i < positions.size() && i < m_SpawningPositions.size(); ++i) {
        m_SpawningPositions[i] = positions[i];
        wired += positions[i] != nullptr ? 1 : 0;
    }
    if (wired < SLOT_COUNT) {
        Logger::e("Block Spawner: need 3 spawning positions");
    }
}

void BlockSpawner::Configure(Engine::Callback onComplete) {
    StartRoutine(DoConfigure(std::move(onComplete)));
}

Engine::Routine BlockSpawner::DoConfigure(Engine::Callback onComplete) {
    // Cached for Show and Hide, which ask VTransform() themselves while this is null.
    m_Transform = &VTransform();
    // Iterates by reference, so the null is written into the tray and not into a copy.
    for (Block*& block : m_Blocks) {
        if (block != nullptr) {
            ReturnToPool(*block);
        }
        block = nullptr;
    }
    m_Dealer.NewGame();
    ConfigureRules();
    co_await Engine::NextFrame{};
    Engine::InvokeOnce(onComplete);
}

void BlockSpawner::ConfigureRules() {
    if (m_Configures == nullptr) {
        Logger::e("Block Spawner: no shape catalogue; wire one with SetConfigures");
    }
    m_Dealer.ConfigureRules(m_Configures);
}

bool BlockSpawner::IsValidIndex(int index) {
    return index >= 0 && index < SLOT_COUNT;
}

// A bad index asserts in debug builds and reads as an empty slot where asserts are compiled out.
Block* BlockSpawner::GetBlock(int index) const {
    assert(IsValidIndex(index) && "BlockSpawner: a tray slot index is 0, 1 or 2");
    return IsValidIndex(index) ? m_Blocks[static_cast<size_t>(index)] : nullptr;
}

// Neither pools the piece nor starts a new deal, unlike DespawnBlock. A caller that removes the
// last piece has to check CheckIfShouldBeSpawnMore and start the next tray itself.
void BlockSpawner::RemoveBlock(int index) {
    assert(IsValidIndex(index) && "BlockSpawner: a tray slot index is 0, 1 or 2");
    if (IsValidIndex(index)) {
        m_Blocks[static_cast<size_t>(index)] = nullptr;
    }
}

bool BlockSpawner::CheckIfShouldBeSpawnMore() const {
    return std::all_of(m_Blocks.begin(), m_Blocks.end(), [](Block* b) { return b == nullptr; });
}

void BlockSpawner::SpawnAndShowBlocks() {
    StartRoutine(DoSpawnAndShowBlocks());
}

Engine::Routine BlockSpawner::DoSpawnAndShowBlocks() {
    // GetRandomBlock adds each dealt piece to the counts before it is placed. Recounting here
    // drops those additions for the playable colours, so the balance starts from what the board
    // really holds.
    if (m_Board != nullptr) {
        m_Board->ConfigureTypeCountCollection();
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        DealIntoSlot(i);
    }
    // The slots are filled before this wait, so CheckIfShouldBeSpawnMore does not ask for a second
    // tray while the new pieces are still at scale 0.
    co_await Engine::NextFrame{};
    ShowBlocks();
}

void BlockSpawner::DespawnBlock(int index) {
    assert(IsValidIndex(index) && "BlockSpawner: a tray slot index is 0, 1 or 2");
    if (!IsValidIndex(index)) {
        return;
    }
    if (Block* block = m_Blocks[static_cast<size_t>(index)]) {
        ReturnToPool(*block);
        m_Blocks[static_cast<size_t>(index)] = nullptr;
    }
    // Also reached when the slot was already empty, so a call on an empty tray starts a deal too.
    if (CheckIfShouldBeSpawnMore()) {
        StartRoutine(DoSpawnAndShowBlocks());
    }
}

void BlockSpawner::ShowBlocks() {
    for (Block* block : m_Blocks) {
        if (block != nullptr) {
            block->ScaleWithChildren(block->settings().trayScale, Block::TRAY_CHILD_SCALE,
                                     Block::TRAY_SCALE_DURATION);
        }
    }
}

// Reads the tray as it stands in the middle of a deal. DealIntoSlot has already emptied the slot
// being filled, so its outgoing piece does not count.
bool BlockSpawner::CheckIfUniqueBlockSpawned() const {
    return std::any_of(m_Blocks.begin(), m_Blocks.end(), [&](const Block* block) {
        return block != nullptr && m_Dealer.IsUnique(block->Id());
    });
}

ColourCounts BlockSpawner::BoardColourCounts() const {
    ColourCounts counts{};
    if (m_Board != nullptr) {
        for (const auto& [type, count] : m_Board->typeCountDictionary()) {
            const auto index = static_cast<size_t>(type);
            // The unsigned index rejects both ends at once: a negative type turns into a huge
            // number and is skipped like one past the array. Colours the board has no entry for
            // stay 0.
            if (index < counts.size()) {
                counts[index] = count;
            }
        }
    }
    return counts;
}

Block* BlockSpawner::GetRandomBlock() {
    assert(!m_Dealer.rules().empty() &&
           "BlockSpawner: no spawn rules; wire a loaded catalogue and run DoConfigure first");
    if (m_Dealer.rules().empty()) {
        return nullptr;
    }
    const DealtPiece dealt =
        m_Dealer.Deal(GetWorld().GetRandom(), BoardColourCounts(), CheckIfUniqueBlockSpawned());
    if (!dealt.balancedColour) {
        Logger::d("Spawner: Can't find a balanced block type ");
    }
    // The dealer names its rule by index into rules(), so the rule list must not be rebuilt
    // between the deal and this lookup.
    const BlockSpawnRule& rule = m_Dealer.rules()[dealt.rule];
    Block& block = MakePiece(*rule.prefab, dealt.angle, TypeData(dealt.type), rule.id);
    // The cell count is known only once the piece exists. Adding it now lets the next slot's
    // colour draw see this piece: a four-cell piece raises its colour by 4 although nothing is on
    // the board yet.
    if (m_Board != nullptr) {
        m_Board->AddTypeCount(dealt.type, static_cast<int32_t>(block.elements().size()));
    }
    return &block;
}

// Draws a colour only. ChooseColour is static and gets a copy of the counts, so neither the deal
// count nor the board's counts move.
GridElementType BlockSpawner::GetRandomBlockType() {
    const DealtPiece dealt = BlockDealer::ChooseColour(GetWorld().GetRandom(), BoardColourCounts());
    if (!dealt.balancedColour) {
        Logger::d("Spawner: Can't find a balanced block type ");
    }
    return dealt.type;
}

float BlockSpawner::GetProbabilityByMoveAndDifficulty(int moves, BlockDifficulty difficulty) {
    // Rows: below 15 moves, 15..29, 30..59, 60 and more. Columns: EASY, MEDIUM, HARD, INTERMEDIATE.
    static constexpr float kTable[4][4] = {
        {75.f, 25.f, 0.f, 0.f},
        {55.f, 30.f, 15.f, 0.f},
        {35.f, 45.f, 20.f, 0.f},
        {30.f, 40.f, 30.f, 0.f},
    };
    // The column is the enum's number, so reordering BlockDifficulty would silently pick other
    // columns. Values outside 0 to 3 give 100. For example, 20 moves with column 1 select row 1
    // and return 30.
    const int column = static_cast<int>(difficulty);
    if (column < 0 || column > 3) {
        return 100.f;
    }
    const int row = moves < 15 ? 0 : moves < 30 ? 1 : moves < 60 ? 2 : 3;
    return kTable[row][column];
}

// Gives (0, 0) while slot 1 has no node.
Engine::Vec2 BlockSpawner::GetTutorialBlockWorldPosition() const {
    const Engine::Transform* slot = m_SpawningPositions[1];
    return slot != nullptr ? slot->Position().XY() : Engine::Vec2{};
}

// Keeps the rules and deals nothing; the next tray has to be requested, for example with
// SpawnAndShowBlocks.
void BlockSpawner::Reset() {
    m_Dealer.NewGame();
    for (Block*& block : m_Blocks) {
        if (block != nullptr) {
            ReturnToPool(*block);
            block = nullptr;
        }
    }
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    PrefsUtils::Save();
}

// Touches only the store. The pieces stay in their slots and the deal count stands until Reset or
// DoConfigure.
void BlockSpawner::HandleLose() {
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    PrefsUtils::Save();
}

void BlockSpawner::ChangeBlock(int blockIndex, const std::string& blockId, BlockAngle angle,
                               GridElementType blockType) {
    assert(IsValidIndex(blockIndex) && "BlockSpawner: a tray slot index is 0, 1 or 2");
    if (!IsValidIndex(blockIndex) || m_Configures == nullptr || m_Configures->blocks().empty()) {
        return;
    }
    Block*& slot = m_Blocks[static_cast<size_t>(blockIndex)];
    if (slot != nullptr) {
        ReturnToPool(*slot);
        slot = nullptr;
    }
    const BlockData& data = m_Configures->GetBlockById(blockId);
    Block& block = MakePiece(data.prefab, angle, TypeData(blockType), blockId);
    block.ConfigureOriginalPosition(SlotLocalPosition(blockIndex));
    // The new piece starts at scale 0 and no ShowBlocks follows here, so it is scaled up on the
    // spot.
    block.ScaleWithChildren(block.settings().trayScale, Block::TRAY_CHILD_SCALE,
                            Block::TRAY_SCALE_DURATION);
    slot = &block;
}

void BlockSpawner::ChangeAllBlocks(const std::string& blockId, BlockAngle angle,
                                   GridElementType blockType) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        ChangeBlock(i, blockId, angle, blockType);
    }
}

std::string BlockSpawner::GetBlocksData() const {
    std::array<SavedTraySlot, SLOT_COUNT> slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        // An empty slot keeps the default SavedTraySlot, which is how the writer learns that
        // nothing is there.
        if (const Block* block = m_Blocks[i]) {
            slots[i].id = block->Id();
            slots[i].type = static_cast<int32_t>(block->typeData().type);
            slots[i].blockAngle = static_cast<int32_t>(block->blockAngle());
        }
    }
    return SavedTray::Write(slots, m_Dealer.spawnedCount());
}

void BlockSpawner::SaveBlocks() {
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, GetBlocksData());
    PrefsUtils::Save();
}

void BlockSpawner::LoadSavedBlocks() {
    const std::string text = PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    if (const std::optional<nlohmann::json> root = SavedTray::Parse(text)) {
        // Has to come before the slots are read: a slot the document leaves out is dealt at once,
        // and that deal goes by this count.
        m_Dealer.SetSpawnedCount(SavedTray::ReadSpawnedCount(*root));
        LoadBlocksByJsonNode(*root);
        if (!CheckIfShouldBeSpawnMore()) {
            return;
        }
        // A stored tray with three empty slots would leave the player nothing to place and no
        // deal to come (the writer stores the empty text instead): deal a fresh tray.
        Logger::w("Saved tray: every slot is empty; a fresh tray is dealt");
    }
    // Reached with no readable document or with an all-empty one; in the second case the stored
    // deal count stays in force. The board is not recounted here, so load it first if the colours
    // are to balance against it.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        DealIntoSlot(i);
    }
}

void BlockSpawner::LoadBlocksByJsonNode(const nlohmann::json& dataNode) {
    assert(m_Configures != nullptr && !m_Configures->blocks().empty() &&
           "BlockSpawner: wire a loaded shape catalogue before loading a tray");
    // Without a catalogue the current tray is left as it was, since this returns before a slot is
    // emptied.
    if (m_Configures == nullptr || m_Configures->blocks().empty()) {
        return;
    }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        Block*& slot = m_Blocks[static_cast<size_t>(i)];
        if (slot != nullptr) {
            ReturnToPool(*slot);
            slot = nullptr;
        }
        const SavedTrayEntry entry = SavedTray::ReadEntry(dataNode, i);
        switch (entry.kind) {
            case SavedTrayEntry::Kind::Piece: {
                const BlockData& data = m_Configures->GetBlockById(entry.id);
                if (data.id != entry.id) {
                    Logger::w(fmt::format(
                        "Saved tray: slot {} has the unknown shape \"{}\"; shape \"{}\" is used", i,
                        entry.id, data.id));
                }
                // The piece carries the document's id even when another shape stands in, so the
                // next SaveBlocks writes the same id back.
                Block& block = MakePiece(data.prefab, entry.angle, TypeData(entry.type), entry.id);
                block.ConfigureOriginalPosition(SlotLocalPosition(i));
                slot = &block;
                break;
            }
            case SavedTrayEntry::Kind::Empty:
                break;
            // Empty means the slot was used up and stays so; Absent means the document says
            // nothing about it. Only the second is dealt, and that deal does advance the dealer
            // and the colour counts.
            case SavedTrayEntry::Kind::Absent:
                DealIntoSlot(i);
                break;
        }
    }
}

Block& BlockSpawner::MakePiece(const Engine::Prefab& prefab, BlockAngle angle,
                               const GridElementTypeData& typeData, const std::string& id) {
    assert(prefab.build &&
           "BlockSpawner: the catalogue's prefabs have no builder; call "
           "BlockPrefabs::Bind on the catalogue first");
    assert(m_BlockContainer != nullptr &&
           "BlockSpawner: wire the block container (SetBlockContainer) before dealing");
    const Engine::Vec3 origin =
        m_BlockContainer != nullptr ? m_BlockContainer->Position() : Engine::Vec3{};
    Engine::GameObject& object =
        Engine::ObjectPool::Of(GetWorld()).Spawn(prefab, m_BlockContainer, origin);
    Engine::Transform& node = object.GetTransform();
    // Position and scale are set outright, whatever state the pooled object arrives in. The caller
    // moves the piece to its slot afterwards.
    node.SetLocalPosition({0.f, 0.f, 0.f});
    node.SetLocalScale({0.f, 0.f, 0.f});
    Block* block = object.GetComponent<Block>();
    assert(block != nullptr && "BlockSpawner: a piece template must carry a Block component");
    block->Configure(angle);
    block->Id(id);
    block->ConfigureType(typeData);
    // The caller has to store the piece in m_Blocks or keep track of it otherwise, because
    // ReturnToPool is reached through those pointers.
    return *block;
}

// Resets the piece before the pool can hand it out again. The slot pointer is not visible here, so
// each caller nulls its own.
void BlockSpawner::ReturnToPool(Block& block) {
    block.Reset();
    Engine::ObjectPool::Of(GetWorld()).Despawn(block.GetGameObject());
}

// Does not check the index; callers pass 0 to 2. The old piece leaves first, so the unique-shape
// test in GetRandomBlock cannot see it.
void BlockSpawner::DealIntoSlot(int index) {
    Block*& slot = m_Blocks[static_cast<size_t>(index)];
    if (slot != nullptr) {
        ReturnToPool(*slot);
        slot = nullptr;
    }
    slot = GetRandomBlock();
    // Null comes back when there are no rules, and the slot then simply stays empty.
    if (slot != nullptr) {
        slot->ConfigureOriginalPosition(SlotLocalPosition(index));
    }
}

Engine::Vec3 BlockSpawner::SlotLocalPosition(int index) const {
    const Engine::Transform* node = m_SpawningPositions[static_cast<size_t>(index)];
    return node != nullptr ? node->LocalPosition() : Engine::Vec3{};
}

const GridElementTypeData& BlockSpawner::TypeData(GridElementType type) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const GridElementTypeData kNoCatalogue{};
    assert(m_TypeConfigures != nullptr &&
           "BlockSpawner: wire the colour catalogue (SetTypeConfigures) before dealing");
    return m_TypeConfigures != nullptr ? m_TypeConfigures->GetDataByType(type) : kNoCatalogue;
}

void BlockSpawner::Show(float duration) {
    Engine::TweenLocalMoveY(m_Transform != nullptr ? *m_Transform : VTransform(),
                            m_Settings.restingY, duration)
        .SetEase(Engine::Ease::OutCubic);
}

void BlockSpawner::Hide(float duration) {
    Engine::TweenLocalMoveY(m_Transform != nullptr ? *m_Transform : VTransform(),
                            m_Settings.hiddenY, duration)
        .SetEase(Engine::Ease::OutCubic);
}

// Forgets the pieces without returning them to the pool. Replacing the dealer also drops its rules
// and the boosted ids, so the setters and DoConfigure are needed again before the next deal;
// m_Settings is kept.
void BlockSpawner::Release() {
    m_Dealer = BlockDealer{};
    m_Blocks = {};
    m_SpawningPositions = {};
    m_BlockContainer = nullptr;
    m_Configures = nullptr;
    m_Transform = nullptr;
    m_Board = nullptr;
    m_TypeConfigures = nullptr;
}

}  // namespace Tessel
