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

constexpr int kLast = Board::GRID_SIZE - 1;
constexpr int kCellCount = Board::GRID_SIZE * Board::GRID_SIZE;
// The most lines a call can find (8 rows + 8 columns) and the most cells it can append before
// removing repeats: working lists sized for them never grow.
constexpr size_t kMaxLines = 2 * Board::GRID_SIZE;
constexpr size_t kMaxLineCells = kMaxLines * Board::GRID_SIZE;
// A board holds 64 cells; a document listing more is not one the game wrote.
constexpr size_t kMaxGridEntries = kCellCount;

bool InGrid(int64_t v) {
    return v >= 0 && v <= kLast;
}

}  // namespace

Board::Board() {
    m_CheckingBrokenElements.reserve(kMaxLineCells);
    m_CheckingBrokenLines.reserve(kMaxLines);
}

void Board::Configure(Engine::Callback onComplete) {
    StartRoutine(DoConfigure(std::move(onComplete)));
}

Engine::Routine Board::DoConfigure(Engine::Callback onComplete) {
    assert(m_Container != nullptr && "Board: SetContainer before DoConfigure");
    assert(m_GridElementPrefab != nullptr && m_GridElementPrefab->build &&
           "Board: SetGridElementPrefab (a template carrying a GridElement) before DoConfigure");
    m_BoardBound = Engine::Rect{-4.f, -4.f, 8.f, 8.f};
    m_TypeCountDictionary.clear();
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
        co_await Engine::NextFrame{};
    }
    m_Configured = true;
    Engine::InvokeOnce(onComplete);
}

GridElement* Board::GetElement(int x, int y) const {
    if (x < 0 || x > kLast || y < 0 || y > kLast) {
        return nullptr;
    }
    return m_Grid[x][y];
}

Engine::Vec2 Board::GetLocalPositionByGridIndex(int x, int y) {
    return {static_cast<float>(x) - 3.5f, static_cast<float>(y) - 3.5f};
}

GridElement* Board::GetElementByWorldPosition(Engine::Vec3 worldPosition) const {
    if (m_Container == nullptr) {
        return nullptr;
    }
    const Engine::Vec2 local = m_Container->InverseTransformPoint(worldPosition.XY());
    const Engine::Rect& b = m_BoardBound;
    if (!(local.x >= b.x && local.x < b.x + b.width && local.y >= b.y &&
          local.y < b.y + b.height)) {
        return nullptr;
    }
    const int column = static_cast<int>(local.x - b.x);
    const int row = static_cast<int>(local.y - b.y);
    return GetElement(column, row);
}

bool Board::CheckIfAvailableForBlock(const Block& block) const {
    return CheckIfAvailableForCoordinates(block.relativeGridCoordinates());
}

bool Board::CheckIfAvailableForCoordinates(const std::vector<GridCoordinate>& relative) const {
    if (!m_Configured) {
        return false;
    }
    for (int x = 0; x < GRID_SIZE; ++x) {
        for (int y = 0; y < GRID_SIZE; ++y) {
            if (m_Grid[x][y]->HasData()) {
                continue;
            }
            bool fits = true;
            for (const GridCoordinate& offset : relative) {
                const int cx = x + offset.x;
                const int cy = y + offset.y;
                if (cx < 0 || cx > kLast || cy < 0 || cy > kLast || m_Grid[cx][cy]->HasData()) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                return true;
            }
        }
    }
    return false;
}

int Board::IndexOf(const GridElement& element) {
    const GridCoordinate c = element.coordinate();
    return c.x * GRID_SIZE + c.y;
}

// One row pass (isRow) or column pass over the line through `element`.
//
// Each cell's outcome depends only on its own state, its distance d from `element` along the
// line and whether the line is complete, so one walk over the eight cells does what visiting
// them outward by distance would:
//   - a cell under the piece (no data, marked MAIN) gets order 0;
//   - on a complete line every cell's order is lowered to d;
//   - on an incomplete line a cell that is neither highlighted empty nor marked loses its order
//     (-1), unless an earlier pass of this call found it on a complete line: then it keeps the
//     order it has (a fault otherwise: it would break first, apart from its line); the other
//     cells are lowered to d.
void Board::PassOverLine(GridElement& element, bool isRow, const GridElementTypeData& data) {
    const GridCoordinate origin = element.coordinate();
    const int along = isRow ? origin.x : origin.y;
    std::array<GridElement*, GRID_SIZE> line;
    for (int i = 0; i < GRID_SIZE; ++i) {
        line[i] = isRow ? m_Grid[i][origin.y] : m_Grid[origin.x][i];
    }

    bool complete = true;
    for (const GridElement* cell : line) {
        if (!cell->HasData() && cell->brokenState() != BrokenElementState::MAIN_BROKEN_ELEMENT) {
            complete = false;
            break;
        }
    }

    for (int i = 0; i < GRID_SIZE; ++i) {
        GridElement* cell = line[i];
        const int d = i < along ? along - i : i - along;
        if (!cell->HasData() && cell->brokenState() == BrokenElementState::MAIN_BROKEN_ELEMENT) {
            cell->breakingOrder(0);
        }
        if (!complete && cell->state() != GridElementState::EMPTY_HIGHLIGHT &&
            cell->brokenState() == BrokenElementState::NONE) {
            if (!m_InBrokenLine[IndexOf(*cell)]) {
                cell->breakingOrder(-1);
            }
            continue;
        }
        if (cell->breakingOrder() < 0 || cell->breakingOrder() > d) {
            cell->breakingOrder(d);
        }
    }
    if (!complete) {
        return;
    }

    // A complete line, first seen: highlight it and collect its cells.
    const GridCoordinate key = isRow ? GridCoordinate(-1, origin.y) : GridCoordinate(origin.x, -1);
    if (std::find(m_CheckingBrokenLines.begin(), m_CheckingBrokenLines.end(), key) ==
        m_CheckingBrokenLines.end()) {
        m_CheckingBrokenLines.push_back(key);
        for (GridElement* cell : line) {
            cell->Highlight(data);
            m_CheckingBrokenElements.push_back(cell);
        }
    }
    for (GridElement* cell : line) {
        m_InBrokenLine[IndexOf(*cell)] = true;
    }
}

const std::vector<GridElement*>& Board::HandleBreakingElements(
    const std::vector<GridElement*>& checkingElements, const GridElementTypeData& data,
    int& brokenLineCount) {
    assert(m_Configured && "Board: HandleBreakingElements before DoConfigure created the cells");
    brokenLineCount = 0;
    m_CheckingBrokenElements.clear();
    m_CheckingBrokenLines.clear();
    m_InBrokenLine.fill(false);

    for (GridElement* element : checkingElements) {
        element->brokenState(BrokenElementState::MAIN_BROKEN_ELEMENT);
    }
    for (GridElement* element : checkingElements) {
        PassOverLine(*element, /*isRow=*/true, data);
        PassOverLine(*element, /*isRow=*/false, data);
    }

    // Each cell once, at the place of its first appearance; m_InBrokenLine doubles as the
    // "not yet kept" mark.
    size_t kept = 0;
    for (GridElement* cell : m_CheckingBrokenElements) {
        bool& pending = m_InBrokenLine[IndexOf(*cell)];
        if (pending) {
            pending = false;
            m_CheckingBrokenElements[kept++] = cell;
        }
    }
    m_CheckingBrokenElements.resize(kept);
    brokenLineCount = static_cast<int>(m_CheckingBrokenLines.size());

    for (GridElement* element : checkingElements) {
        element->brokenState(BrokenElementState::NONE);
    }
    return m_CheckingBrokenElements;
}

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
    ConfigureTypeCountCollection();
}

void Board::ConfigureTypeCountCollection() {
    for (GridElementType type : PLAYABLE_TYPES) {
        m_TypeCountDictionary[type] = 0;
    }
    for (auto& column : m_Grid) {
        for (GridElement* cell : column) {
            if (cell != nullptr && cell->HasData()) {
                ++m_TypeCountDictionary[cell->typeData()->type];
            }
        }
    }
}

void Board::AddTypeCount(GridElementType type, int32_t count) {
    m_TypeCountDictionary[type] += count;
}

void Board::Replay(Engine::Callback onComplete) {
    StartRoutine(DoReplay(std::move(onComplete)));
}

Engine::Routine Board::DoReplay(Engine::Callback onComplete) {
    assert(m_Configured && "Board: DoReplay before DoConfigure created the cells");
    for (int step = 0; step <= 2 * kLast; ++step) {
        for (int x = std::max(0, step - kLast); x <= std::min(kLast, step); ++x) {
            m_Grid[x][step - x]->AnimateClean();
        }
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySpin();
        }
        co_await Engine::WaitSeconds(REPLAY_STEP_SECONDS);
    }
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
    Engine::Random& random = GetWorld().GetRandom();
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
            if (cell == nullptr || !cell->HasData()) {
                continue;
            }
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
    ConfigureTypeCountCollection();
}

void Board::LoadBoardDataByJsonNode(const nlohmann::json& rootNode) {
    assert(m_TypeConfigures != nullptr && "Board: SetTypeConfigures before loading a board");
    assert(m_Configured && "Board: load a board only after DoConfigure created the cells");
    if (!rootNode.is_object()) {
        Logger::w("Saved board: the board node is not an object; nothing loaded");
        return;
    }
    const nlohmann::json& grid = ReadSavedArray(rootNode, "grid");
    if (rootNode.contains("grid") && !rootNode["grid"].is_array()) {
        Logger::w("Saved board: \"grid\" is not an array; nothing loaded");
    }
    if (grid.size() > kMaxGridEntries) {
        Logger::w(fmt::format("Saved board: \"grid\" lists {} cells; only the first {} are read",
                              grid.size(), kMaxGridEntries));
    }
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
        const int64_t type = ReadSavedInt(entry, "type");
        const GridElementTypeData& data = m_TypeConfigures->GetDataByType(
            static_cast<GridElementType>(std::clamp<int64_t>(type, INT32_MIN, INT32_MAX)));
        if (static_cast<int64_t>(data.type) != type) {
            Logger::w(
                fmt::format("Saved board: grid element {} has unknown colour {}; shown as "
                            "colour {}",
                            i, type, static_cast<int32_t>(data.type)));
        }
        m_Grid[x][y]->FillWithData(data);
    }
}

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
