/*
 * Builds an 8 by 8 grid of cell objects and answers placement and line questions by copying their
 * state into plain values, searching those and writing the results back. m_Grid is the source for
 * the model, the save text and the recount, while the colour dictionary is a running tally that
 * AddTypeCount changes between recounts. DoConfigure creates the cells over several frames and
 * sets m_Configured at the end, which the other methods check or assert. Replay and the loss sweep
 * also run over many frames and report through a callback.
 */
#include "board/Board.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/Block.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "board/SavedDataJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/Prefab.h"
#include "engine/routine/Waits.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {

constexpr int kLast = BOARD_LAST;
constexpr size_t kCellCount = BOARD_CELLS;
// A board holds 64 cells; a document listing more is not one the game wrote.
constexpr size_t kMaxGridEntries = kCellCount;

// Takes 64 bits so a saved number is tested before it is narrowed: 4294967296 cut to 32 bits would
// become 0 and pass as a valid column.
bool InGrid(int64_t v) {
    return v >= 0 && v <= kLast;
}

}  // namespace

Board::Board() {
    // Sized for the most a search can find, so the working lists never grow.
    m_CheckingBrokenElements.reserve(kCellCount);
    m_CheckingBrokenLines.reserve(LineSearchResult::MAX_LINES);
}

void Board::Configure(Engine::Callback onComplete) {
    StartRoutine(DoConfigure(std::move(onComplete)));
}

Engine::Routine Board::DoConfigure(Engine::Callback onComplete) {
    assert(m_Container != nullptr && "Board: SetContainer before DoConfigure");
    assert(m_GridElementPrefab != nullptr && m_GridElementPrefab->build &&
           "Board: SetGridElementPrefab (a template carrying a GridElement) before DoConfigure");
    // Spans -4 to 4 on both axes, the outer edges of unit cells whose centres run from -3.5 to
    // 3.5. It has to change together with GetLocalPositionByGridIndex.
    m_BoardBound = Engine::Rect{-4.f, -4.f, 8.f, 8.f};
    m_TypeCountDictionary.clear();
    // Gives each playable colour an entry at 0, so readers of the dictionary find them all. Gray
    // gets an entry only once it is counted.
    for (GridElementType type : PLAYABLE_TYPES) {
        m_TypeCountDictionary[type] = 0;
    }
    m_Grid = {};
    Engine::World& world = GetWorld();
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            Engine::GameObject& object = m_GridElementPrefab->build(world, m_Container);
            object.GetTransform().SetParent(m_Container);
            const Engine::Vec2 local = GetLocalPositionByGridIndex(x, y);
            object.GetTransform().SetLocalPosition(Engine::Vec3(local.x, local.y, 0.f));
            GridElement* element = object.GetComponent<GridElement>();
            assert(element != nullptr && "Board: the cell template must carry a GridElement");
            element->Configure(GridCoordinate(x, y));
            m_Grid[x][y] = element;
        }
        // One column of eight cells is built per frame, which spreads the work over eight frames.
        co_await Engine::NextFrame{};
    }
    // Set only after the last column. On a first run the grid still holds null cells before this
    // point, and the methods that loop over it rely on this flag.
    m_Configured = true;
    Engine::InvokeOnce(onComplete);
}

// Null means outside the grid, or a cell that has not been built yet.
GridElement* Board::GetElement(int x, int y) const {
    if (x < 0 || x > kLast || y < 0 || y > kLast) {
        return nullptr;
    }
    return m_Grid[x][y];
}

// Returns the cell's centre in the container's space, with the board centred on its origin: (0, 0)
// gives (-3.5, -3.5) and (7, 7) gives (3.5, 3.5).
Engine::Vec2 Board::GetLocalPositionByGridIndex(int x, int y) {
    return {static_cast<float>(x) - 3.5f, static_cast<float>(y) - 3.5f};
}

GridElement* Board::GetElementByWorldPosition(Engine::Vec3 worldPosition) const {
    if (m_Container == nullptr) {
        return nullptr;
    }
    const Engine::Vec2 local = m_Container->InverseTransformPoint(worldPosition.XY());
    const Engine::Rect& b = m_BoardBound;
    // The upper edges are excluded, so x = 4 cannot yield column 8. Written as a negated test so
    // that a NaN coordinate is rejected as well, before the casts below.
    if (!(local.x >= b.x && local.x < b.x + b.width && local.y >= b.y &&
          local.y < b.y + b.height)) {
        return nullptr;
    }
    // The offset is never negative here, so truncation rounds down: local x 0.6 becomes 4.6 and
    // column 4, whose centre is 0.5.
    const int column = static_cast<int>(local.x - b.x);
    const int row = static_cast<int>(local.y - b.y);
    return GetElement(column, row);
}

// A snapshot rebuilt from the cells on each call; later changes to the cells do not reach it.
// Before DoConfigure has finished it is an empty model.
BoardModel Board::Model() const {
    BoardModel model;
    if (!m_Configured) {
        return model;
    }
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            if (const GridElementTypeData* data = m_Grid[x][y]->typeData()) {
                model.Fill(x, y, data->type);
            }
        }
    }
    return model;
}

bool Board::CheckIfAvailableForBlock(const Block& block) const {
    return CheckIfAvailableForCoordinates(block.relativeGridCoordinates());
}

bool Board::CheckIfAvailableForCoordinates(const std::vector<GridCoordinate>& relative) const {
    // The flag has to be tested first, because an unbuilt board yields an empty model on which a
    // piece could appear to fit.
    return m_Configured && Model().Fits(PieceShape(relative));
}

// Returns a reference to a member list that the next call overwrites, so copy it to keep it
// longer. The elements must not be null, as their coordinates are read before the check.
const std::vector<GridElement*>& Board::HandleBreakingElements(
    const std::vector<GridElement*>& checkingElements, const GridElementTypeData& data,
    int& brokenLineCount) {
    assert(m_Configured && "Board: HandleBreakingElements before DoConfigure created the cells");
    assert(checkingElements.size() <= kCellCount &&
           "Board: HandleBreakingElements takes the cells under one piece (64 at most)");
    // Read the cells, search on plain values, write the orders back.
    std::array<GridCoordinate, kCellCount> pieceCells;
    size_t pieceCount = 0;
    for (const GridElement* element : checkingElements) {
        const GridCoordinate c = element->coordinate();
        assert(GetElement(c.x, c.y) == element &&
               "Board: HandleBreakingElements takes this board's own cells (GetElement or "
               "GetElementByWorldPosition of this board)");
        // Repeats the assert's test for builds without asserts: a cell of another board is
        // skipped, and the fixed array cannot overflow.
        if (GetElement(c.x, c.y) == element && pieceCount < pieceCells.size()) {
            pieceCells[pieceCount++] = c;
        }
    }
    LineSearchInput input;
    input.pieceCells = std::span<const GridCoordinate>(pieceCells.data(), pieceCount);
    BreakingOrders orders;
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            const GridElement& cell = *m_Grid[x][y];
            // The orders travel both ways: the search starts from the cells' current values, and
            // all 64 are written back afterwards.
            orders[CellIndex(x, y)] = cell.breakingOrder();
            if (cell.HasData()) {
                input.filled |= CellBit(x, y);
            }
            if (cell.state() == GridElementState::EMPTY_HIGHLIGHT) {
                input.emptyHighlighted |= CellBit(x, y);
            }
        }
    }
    SearchLines(input, orders, m_LineSearch);
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            m_Grid[x][y]->breakingOrder(orders[CellIndex(x, y)]);
        }
    }

    // Copies into lists reserved in the constructor, so a search during a drag does not allocate
    // for them.
    m_CheckingBrokenLines.assign(m_LineSearch.Lines().begin(), m_LineSearch.Lines().end());
    m_CheckingBrokenElements.clear();
    for (const uint8_t index : m_LineSearch.Cells()) {
        const GridCoordinate c = CellAt(index);
        GridElement* cell = m_Grid[c.x][c.y];
        // Highlighting waits until the search is done, so it cannot alter the masks the search was
        // given.
        cell->Highlight(data);
        m_CheckingBrokenElements.push_back(cell);
    }
    brokenLineCount = m_LineSearch.lineCount;
    return m_CheckingBrokenElements;
}

// Does nothing before the cells exist, since the grid would hold null pointers. The two reset
// methods below guard themselves the same way.
void Board::UnhighlightAllElements() {
    if (!m_Configured) {
        return;
    }
    for (auto& column : m_Grid) {
        for (GridElement* cell : column) {
            cell->Unhighlight();
        }
    }
}

void Board::ResetBreakingOrderForAllElements() {
    if (!m_Configured) {
        return;
    }
    for (auto& column : m_Grid) {
        for (GridElement* cell : column) {
            cell->ResetBreakingOrder();
        }
    }
}

void Board::ResetAllElements() {
    if (!m_Configured) {
        return;
    }
    for (auto& column : m_Grid) {
        for (GridElement* cell : column) {
            cell->ClearData();
            cell->ResetRender();
            cell->ResetBreakingOrder();
        }
    }
    // Comes last because the recount reads the cells; run earlier, it would still count the data
    // being cleared.
    ConfigureTypeCountCollection();
}

void Board::ConfigureTypeCountCollection() {
    const std::array<int32_t, 6> counts = Model().ColourCounts();
    // Overwrites the playable colours, which discards what AddTypeCount added since the last
    // recount. The array is indexed by the enum's number, so these types and Gray have to stay
    // within 0 to 5.
    for (GridElementType type : PLAYABLE_TYPES) {
        m_TypeCountDictionary[type] = counts[static_cast<size_t>(type)];
    }
    // Gray (a lost game's look) is not reset: it only ever gains.
    if (const int32_t gray = counts[static_cast<size_t>(GridElementType::Gray)]; gray > 0) {
        m_TypeCountDictionary[GridElementType::Gray] += gray;
    }
}

// A colour without an entry starts from 0. The spawner uses this to count tray pieces that are not
// on the board yet.
void Board::AddTypeCount(GridElementType type, int32_t count) {
    m_TypeCountDictionary[type] += count;
}

void Board::Replay(Engine::Callback onComplete) {
    StartRoutine(DoReplay(std::move(onComplete)));
}

Engine::Routine Board::DoReplay(Engine::Callback onComplete) {
    assert(m_Configured && "Board: DoReplay before DoConfigure created the cells");
    // Sweeps the diagonals where x + y equals step, 15 in all. The bounds keep both coordinates on
    // the board: at step 9, x runs from 2 to 7, covering (2, 7) to (7, 2).
    for (int step = 0; step <= 2 * kLast; ++step) {
        for (int x = std::max(0, step - kLast); x <= std::min(kLast, step); ++x) {
            m_Grid[x][step - x]->AnimateClean();
        }
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySpin();
        }
        co_await Engine::WaitSeconds(REPLAY_STEP_SECONDS);
    }
    // Runs after the wait that follows the last diagonal, and counts whatever data the cells hold
    // by then.
    ConfigureTypeCountCollection();
    Engine::InvokeOnce(onComplete);
}

void Board::HandleLose(Engine::Callback onComplete) {
    StartRoutine(DoHandleLose(std::move(onComplete)));
}

Engine::Routine Board::DoHandleLose(Engine::Callback onComplete) {
    assert(m_TypeConfigures != nullptr && "Board: SetTypeConfigures before DoHandleLose");
    assert(m_Configured && "Board: DoHandleLose before DoConfigure created the cells");
    const Engine::Sprite* grayIcon = m_TypeConfigures->GetDataByType(GridElementType::Gray).icon;

    // Two independent shuffles of 0..7, each by sorting on random keys.
    Engine::Random& random = GetWorld().GetEffectsRandom();
    // Sorting the indexes by their keys gives the shuffle: keys 0.7, 0.2 and 0.5 for 0, 1 and 2
    // put them in the order 1, 2, 0. Equal keys keep ascending order.
    std::array<int, GRID_SIZE> columns{};
    std::array<int, GRID_SIZE> rows{};
    for (std::array<int, GRID_SIZE>* order : {&columns, &rows}) {
        std::array<float, GRID_SIZE> keys{};
        for (int i = 0; i < GRID_SIZE; ++i) {
            (*order)[i] = i;
            keys[i] = random.Value();
        }
        std::stable_sort(order->begin(), order->end(),
                         [&keys](int a, int b) { return keys[a] < keys[b]; });
    }

    // Goes through one whole column at a time, with the same row order in each. Empty cells are
    // passed without a wait, so the length depends on the filled cells: ten of them take ten
    // steps.
    for (int x : columns) {
        for (int y : rows) {
            GridElement* cell = m_Grid[x][y];
            if (cell->HasData()) {
                cell->HandleLose(grayIcon);
                co_await Engine::WaitSeconds(LOSE_STEP_SECONDS);
            }
        }
    }
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "");
    co_await Engine::NextFrame{};
    Engine::InvokeOnce(onComplete);
}

std::string Board::GetBoardData() const {
    // Written by hand: compact, keys in the documented order, no allocation beyond the text.
    std::string text = "{";
    bool first = true;
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            const GridElement* cell = m_Grid[x][y];
            // The null test lets this run before the cells exist; the result is then an empty
            // object.
            if (cell == nullptr || !cell->HasData()) {
                continue;
            }
            // The first filled cell opens the array, so an empty board is written as {} with no
            // "grid" key. One cell at (2, 5) of type 3 gives
            // {"grid":[{"coordX":2,"coordY":5,"type":3}]}. The doubled braces below are fmt's
            // escape for single ones.
            text += first ? "\"grid\":[" : ",";
            first = false;
            fmt::format_to(std::back_inserter(text), "{{\"coordX\":{},\"coordY\":{},\"type\":{}}}",
                           x, y, static_cast<int32_t>(cell->typeData()->type));
        }
    }
    if (!first) {
        text += "]";
    }
    text += "}";
    return text;
}

void Board::SaveBoardData() {
    PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, GetBoardData());
    PrefsUtils::Save();
}

void Board::LoadBoardData() {
    const std::string text = PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, "");
    if (!text.empty()) {
        if (std::optional<nlohmann::json> root = ParseSavedDocument(text, "Saved board")) {
            LoadBoardDataByJsonNode(*root);
        }
    }
    // Runs on each path, even when nothing was stored or the text could not be parsed, so the
    // counts match the cells.
    ConfigureTypeCountCollection();
}

// Fills listed cells only. The others keep their content, so reset a used board first, and recount
// afterwards when calling this directly instead of through LoadBoardData.
void Board::LoadBoardDataByJsonNode(const nlohmann::json& rootNode) {
    assert(m_TypeConfigures != nullptr && "Board: SetTypeConfigures before loading a board");
    assert(m_Configured && "Board: load a board only after DoConfigure created the cells");
    if (!rootNode.is_object()) {
        Logger::w("Saved board: the board node is not an object; nothing loaded");
        return;
    }
    const nlohmann::json& grid = ReadSavedArray(rootNode, "grid");
    // A missing "grid" is normal, as GetBoardData omits it for an empty board, so only a wrong
    // kind is reported. The contains test must come first: operator[] on a const json must not be
    // given a missing key.
    if (rootNode.contains("grid") && !rootNode["grid"].is_array()) {
        Logger::w("Saved board: \"grid\" is not an array; nothing loaded");
    }
    if (grid.size() > kMaxGridEntries) {
        Logger::w(fmt::format("Saved board: \"grid\" lists {} cells; only the first {} are read",
                              grid.size(), kMaxGridEntries));
    }
    // Skipped entries use up the limit too: of 70 entries, the last six are not looked at even if
    // earlier ones were invalid.
    const size_t count = std::min(grid.size(), kMaxGridEntries);
    for (size_t i = 0; i < count; ++i) {
        const nlohmann::json& entry = grid[i];
        if (!entry.is_object()) {
            Logger::w(fmt::format("Saved board: grid element {} is not an object; skipped", i));
            continue;
        }
        const int64_t x = ReadSavedInt(entry, "coordX");
        const int64_t y = ReadSavedInt(entry, "coordY");
        if (!InGrid(x) || !InGrid(y)) {
            Logger::w(
                fmt::format("Saved board: grid element {} at ({}, {}) is outside the "
                            "board; skipped",
                            i, x, y));
            continue;
        }
        // Clamped before the cast, so an oversized number cannot wrap onto a real colour:
        // 4294967297 becomes 2147483647 and not 1.
        const int64_t type = ReadSavedInt(entry, "type");
        const GridElementTypeData& data = m_TypeConfigures->GetDataByType(
            static_cast<GridElementType>(std::clamp<int64_t>(type, INT32_MIN, INT32_MAX)));
        // Compares with the unclamped number; a difference shows that the catalogue answered with
        // another colour. The cell is still filled, with that colour.
        if (static_cast<int64_t>(data.type) != type) {
            Logger::w(
                fmt::format("Saved board: grid element {} has unknown colour {}; shown as "
                            "colour {}",
                            i, type, static_cast<int32_t>(data.type)));
        }
        m_Grid[x][y]->FillWithData(data);
    }
}

// Drops the pointers without destroying the cells. Clearing m_Configured makes the guarded methods
// return early instead of reading the emptied grid.
void Board::Release() {
    m_Grid = {};
    m_TypeCountDictionary.clear();
    m_CheckingBrokenElements.clear();
    m_CheckingBrokenLines.clear();
    m_Container = nullptr;
    m_GridElementPrefab = nullptr;
    m_TypeConfigures = nullptr;
    m_Configured = false;
}

}  // namespace Tessel
