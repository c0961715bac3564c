#pragma once
// The 8x8 board: owns the 64 cells, maps positions to cells, answers whether a piece fits, finds
// the rows and columns a drop would complete and the order in which their cells break, counts
// the filled cells per colour for the spawner's balance, plays the replay (clearing) and lose
// (graying) waves, and reads and writes the saved board.
//
// It takes no decisions about the game's flow; the game manager calls it. Main thread only.
//
// How a scene builds one: create an object, AddComponent<Board>(), then set its scene settings
// (SetContainer: the node that parents the cells and defines board-local space;
// SetGridElementPrefab: a cell template carrying a GridElement; SetTypeConfigures: the colour
// catalogue) and start DoConfigure, which creates the cells column by column.
//
// Board-local space is the container's local space: cell (x, y) is centred at
// (x - 3.5, y - 3.5) and covers [x - 4, x - 3) x [y - 4, y - 3).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/BoardModel.h"
#include "board/GridCoordinate.h"
#include "board/GridElementType.h"
#include "board/LineSearch.h"
#include "engine/core/Math.h"
#include "engine/routine/Callback.h"
#include "engine/routine/Routine.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
struct Prefab;
}

namespace Tessel {

class Block;
class GridElement;
class GridElementTypeConfigures;
struct GridElementTypeData;

class Board : public BaseBehaviour {
public:
    static constexpr int GRID_SIZE = BOARD_SIZE;
    static constexpr float BLOCK_SIZE = 1.f;
    static constexpr float REPLAY_STEP_SECONDS = 0.1f;
    static constexpr float LOSE_STEP_SECONDS = 0.05f;

    Board();

    // --- scene settings (wire before DoConfigure) ---------------------------------------------
    void SetContainer(Engine::Transform* container) { m_Container = container; }
    Engine::Transform* container() const { return m_Container; }
    // The cell template; each instance must carry a GridElement. Long-lived.
    void SetGridElementPrefab(const Engine::Prefab* prefab) { m_GridElementPrefab = prefab; }
    // The colour catalogue used to load the saved board and for the gray of a lost game.
    void SetTypeConfigures(const GridElementTypeConfigures* configures) {
        m_TypeConfigures = configures;
    }

    // --- creation ----------------------------------------------------------------------------
    // Starts DoConfigure on this board.
    void Configure(Engine::Callback onComplete);
    // Creates the 64 cells, one column per frame, then calls `onComplete` in the frame after
    // column 7 (nine frames in all). Run it once per board.
    Engine::Routine DoConfigure(Engine::Callback onComplete);
    // True once DoConfigure has created every cell.
    bool IsConfigured() const { return m_Configured; }

    // --- lookups -----------------------------------------------------------------------------
    // The cell at (x, y); null outside 0..7 (or before DoConfigure created it).
    GridElement* GetElement(int x, int y) const;
    static Engine::Vec2 GetLocalPositionByGridIndex(int x, int y);
    // The cell whose square contains the world point, or null.
    GridElement* GetElementByWorldPosition(Engine::Vec3 worldPosition) const;

    // --- fit test and line search (the rules live in BoardModel and SearchLines) --------------
    // The cells' contents as a plain value (empty before DoConfigure). Reads 64 cells.
    BoardModel Model() const;
    // Whether the piece, at its current angle (its relativeGridCoordinates), fits somewhere.
    bool CheckIfAvailableForBlock(const Block& block) const;
    // The same test for cell offsets whose first element is (0, 0).
    bool CheckIfAvailableForCoordinates(const std::vector<GridCoordinate>& relative) const;

    // The cells of every row and column that would be complete if `checkingElements` (the empty
    // cells under the dragged piece, in the piece's cell order, already highlighted) were
    // filled: each cell once, lines in the order found (for each piece cell its row before its
    // column), a line's cells from index 0 to 7. Highlights those lines with `data`, lowers the
    // cells' breakingOrder to their distance from the piece along a complete line (orders carry
    // over between calls until reset), and writes the number of complete lines to
    // `brokenLineCount`.
    //
    // The returned list is the board's own working list: it stays valid until the next call;
    // copy the cells to keep them. Allocates nothing. The cells must be this board's.
    const std::vector<GridElement*>& HandleBreakingElements(
        const std::vector<GridElement*>& checkingElements, const GridElementTypeData& data,
        int& brokenLineCount);
    // The complete lines of the last HandleBreakingElements: a row y as (-1, y), a column x as
    // (x, -1).
    const std::vector<GridCoordinate>& checkingBrokenLines() const { return m_CheckingBrokenLines; }

    void UnhighlightAllElements();
    void ResetBreakingOrderForAllElements();
    // Every cell empty, NORMAL, unmarked, redrawn and without order; then the colours recounted.
    void ResetAllElements();

    // --- colour counts -----------------------------------------------------------------------
    // Recounts the filled cells per colour (Blue..Cyan reset to 0 first; Gray added when seen).
    void ConfigureTypeCountCollection();
    const std::map<GridElementType, int32_t>& typeCountDictionary() const {
        return m_TypeCountDictionary;
    }
    // Adds `count` to the colour's count (the spawner adds each dealt piece's cells).
    void AddTypeCount(GridElementType type, int32_t count);

    // --- waves -------------------------------------------------------------------------------
    void Replay(Engine::Callback onComplete);
    // The clearing wave: diagonals x + y = 0..14, one every 0.1 s, each cell's clean animation
    // and a spin sound per diagonal; then the colours are recounted and `onComplete` is called.
    Engine::Routine DoReplay(Engine::Callback onComplete);
    void HandleLose(Engine::Callback onComplete);
    // The graying wave: the filled cells gray out one every 0.05 s in a random column and row
    // order; then the saved board is set to the empty text (not flushed) and, one frame later,
    // `onComplete` is called.
    Engine::Routine DoHandleLose(Engine::Callback onComplete);

    // --- saved board -------------------------------------------------------------------------
    // The board document: {"grid":[{"coordX":x,"coordY":y,"type":t},...]} for the filled cells
    // by column then row, or "{}" when none is filled.
    std::string GetBoardData() const;
    // Stores GetBoardData() under "prefs_board_saved_data" and flushes the store.
    void SaveBoardData();
    // Reads the saved board (a bad document is treated as absent, with a warning), fills its
    // cells, and recounts the colours in every case.
    void LoadBoardData();
    // Fills the cells listed in the document's "grid" (the board is not cleared first; a cell
    // listed twice takes the later entry). Bad elements are skipped with a warning.
    void LoadBoardDataByJsonNode(const nlohmann::json& rootNode);

protected:
    void Release() override;

private:
    Engine::Transform* m_Container = nullptr;
    const Engine::Prefab* m_GridElementPrefab = nullptr;
    const GridElementTypeConfigures* m_TypeConfigures = nullptr;
    std::array<std::array<GridElement*, GRID_SIZE>, GRID_SIZE> m_Grid{};  // [x][y]
    Engine::Rect m_BoardBound{-4.f, -4.f, 8.f, 8.f};
    std::map<GridElementType, int32_t> m_TypeCountDictionary;
    std::vector<GridElement*> m_CheckingBrokenElements;
    std::vector<GridCoordinate> m_CheckingBrokenLines;
    LineSearchResult m_LineSearch;  // the last search, on plain values
    bool m_Configured = false;
};

}  // namespace Tessel
