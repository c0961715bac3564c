#pragma once
// The shape catalogue: an ordered list of piece shapes with the settings that govern when the
// spawner may deal each one. It ships as designer data (resources/data/shapes.json) that already
// holds the authored results (ids and the offsets of every shape at every dealt angle); the game
// only reads it. The authoring operations GenerateBlocksId / GenerateBlockDatas are run by the
// designer tool `author_shapes`, which rewrites the file.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BlockAngle.h"
#include "board/GridCoordinate.h"
#include "engine/core/Math.h"
#include "engine/pool/Prefab.h"

namespace Engine {
class GameObject;
class Transform;
class World;
}  // namespace Engine

namespace Tessel {

// One shape at one angle: the cell offsets in the order of the template's cells, the first
// always (0, 0).
struct ChildrenCoordinateByAngle {
    BlockAngle angle = BlockAngle::ANGLE_0;
    std::vector<GridCoordinate> childrenCoordinate;
};

// One catalogue entry.
struct BlockData {
    // The shape's identifier, equal to its template's name ("Block_9", "Block_13_1"). The saved
    // tray and the tutorial files refer to shapes by it.
    std::string id;
    // Dealt only once the spawner has dealt at least this many pieces in the current game.
    int32_t availableFromSpawnCount = 0;
    // Most deals of this shape within one window of 45 deals; negative means no limit.
    int32_t limitCountOnARow = -1;
    // A unique shape is not dealt while any unique shape already lies in the tray.
    bool isUniqueBlock = false;
    // The angles at which the shape may be dealt (one is picked uniformly).
    std::vector<BlockAngle> availableAngles;
    // Authored: one element per element of availableAngles, in the same order.
    std::vector<ChildrenCoordinateByAngle> childrenCoordinateByAngleList;

    // The piece template. `prefab.name` is the template's name (empty: the entry has no
    // template). `templateCells` are the local positions of its cell children in child order,
    // centred on the piece's origin (the middle of the box around the cell centres), one unit
    // apart, so every position is a multiple of 0.5.
    //
    // `prefab.build` is empty until BlockConfigures::BindPrefabBuilder installs one. Pools tell
    // templates apart by the Prefab's address: refer to `prefab` through a pointer to this
    // entry's member, never through a copy.
    Engine::Prefab prefab;
    std::vector<Engine::Vec2> templateCells;

    bool HasTemplate() const { return !prefab.name.empty(); }
};

class BlockConfigures {
public:
    // Builds one piece object from an entry's template under `parent`. Installed by the code
    // that knows how a piece is put together (the piece component and its sprites).
    using PieceBuilder = std::function<Engine::GameObject&(
        Engine::World& world, Engine::Transform* parent, const BlockData& data)>;

    // Where the shipped catalogue lives among the resources.
    static constexpr const char* RESOURCE_PATH = "data/shapes.json";

    BlockConfigures() = default;
    // Entries hold prefabs whose builders point back at them: not copyable, not movable.
    BlockConfigures(const BlockConfigures&) = delete;
    BlockConfigures& operator=(const BlockConfigures&) = delete;

    // The catalogue, in designer order: the spawner's rules follow it, its weighted draw walks
    // it in this order and its first entry is GetBlockById's fallback. Holds at least one entry
    // once loaded.
    const std::vector<BlockData>& blocks() const { return m_Blocks; }
    // For the authoring tool and tests. Rebind the prefab builder after changing the list.
    std::vector<BlockData>& mutableBlocks() { return m_Blocks; }

    // The first entry, in list order, whose id equals `id`; the first entry when none does
    // (including the empty id), without a message. The catalogue must not be empty.
    const BlockData& GetBlockById(std::string_view id) const;

    // Authoring: every entry's id becomes its template's name, or the empty text when it has
    // none.
    void GenerateBlocksId();
    // Authoring: ids as GenerateBlocksId, then every entry's childrenCoordinateByAngleList is
    // rebuilt from its template's cells, one element per available angle. A count mismatch logs
    // "Generate Block Data Error!!!" at error level; the entry keeps the list that was built.
    void GenerateBlockDatas();

    // Replaces the entries with those of a catalogue document. On any error (not JSON, wrong
    // shape, no entry, an angle other than 0/90/180/270) returns false, fills `error` and leaves
    // the entries unchanged. With `requireAuthoredData` (the game) every entry must also hold at
    // least one angle and an authored list that matches its angles and cell count; the
    // authoring tool passes false because it is about to regenerate those lists.
    bool LoadFromJson(std::string_view text, std::string* error = nullptr,
                      bool requireAuthoredData = true);
    // Loads RESOURCE_PATH; when it is missing or bad, logs at error level and falls back to a
    // one-entry catalogue holding the single cell "Block_1", so the game still runs.
    void LoadFromResources();
    // The catalogue document, as the authoring tool writes it (indented, one coordinate per
    // line). `notes` is kept as the document's leading "notes" text when not empty.
    std::string ToJson(std::string_view notes = {}) const;
    // The "notes" text of the last loaded document (designer documentation of the ids).
    const std::string& notes() const { return m_Notes; }

    // Installs `builder` as every entry's prefab.build. Call again after mutableBlocks() changes.
    // The catalogue must outlive every piece built through it.
    void BindPrefabBuilder(PieceBuilder builder);

    // The shape's offsets at ANGLE_0 from its template: each cell's local position minus the
    // first cell's, each component truncated toward zero.
    static std::vector<GridCoordinate> GetTemplateCoordinates(
        const std::vector<Engine::Vec2>& templateCells);

private:
    // The rotation rule applied to each offset, in order. Reads no state.
    static std::vector<GridCoordinate> GetBlockCoordinatesWithAngles(
        const std::vector<GridCoordinate>& coordinates, BlockAngle angle);

    std::vector<BlockData> m_Blocks;
    std::string m_Notes;
    PieceBuilder m_Builder;
};

}  // namespace Tessel
