/*
 * Turns the text of a tutorial file into a step, or refuses it and logs the reason. The targets
 * are read first, because the step's board and its piece are then tested against them; each helper
 * returns the fault as text, empty for none. Only the file's own content is judged here: whether
 * the live board has room for the targets is tested by TutorialFlow when the step is due.
 */
#include "game/TutorialData.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/BlockAngle.h"
#include "board/BlockConfigures.h"
#include "board/Board.h"
#include "board/SavedDataJson.h"
#include "board/SavedTray.h"
#include "engine/platform/JsonDocument.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

bool Contains(std::span<const GridCoordinate> cells, GridCoordinate cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Takes 64 bits so the range is tested before ReadTargets narrows the value: cast first,
// 4294967296 would become 0 and pass.
bool InGrid(int64_t value) {
    return value >= 0 && value < Board::GRID_SIZE;
}

// The file's fault, or empty when the part is sound.
std::string ReadTargets(const nlohmann::json& root, std::vector<GridCoordinate>& targets) {
    const auto found = root.find("targetPositions");
    if (found == root.end() || !found->is_array() || found->empty())
        return "\"targetPositions\" must be a non-empty array";
    for (size_t i = 0; i < found->size(); ++i) {
        const nlohmann::json& element = (*found)[i];
        if (!element.is_object() || !HasSavedNumber(element, "coordX") ||
            !HasSavedNumber(element, "coordY"))
            return fmt::format("target {} has no numeric \"coordX\" and \"coordY\"", i);
        const int64_t x = ReadSavedInt(element, "coordX");
        const int64_t y = ReadSavedInt(element, "coordY");
        if (!InGrid(x) || !InGrid(y))
            return fmt::format("target {} at ({}, {}) is outside the board", i, x, y);
        const GridCoordinate cell(static_cast<int32_t>(x), static_cast<int32_t>(y));
        // FindTutorialDropAnchor and IsOnTutorialTargets compare the number of targets with the
        // number of cells, so a repeated target would throw their counts off.
        if (Contains(targets, cell))
            return fmt::format("target ({}, {}) is listed twice", x, y);
        targets.push_back(cell);
    }
    return {};
}

std::string CheckBoard(const nlohmann::json& board, std::span<const GridCoordinate> targets) {
    if (!board.is_object())
        return "\"board\" is not a board document";
    for (const nlohmann::json& element : ReadSavedArray(board, "grid")) {
        if (!element.is_object())
            continue;  // the board reader skips it too
        const GridCoordinate cell(static_cast<int32_t>(ReadSavedInt(element, "coordX")),
                                  static_cast<int32_t>(ReadSavedInt(element, "coordY")));
        if (Contains(targets, cell))
            return fmt::format("target ({}, {}) is filled by the step's own board", cell.x, cell.y);
    }
    return {};
}

std::string CheckPiece(const nlohmann::json& blocks, std::span<const GridCoordinate> targets,
                       const BlockConfigures* shapes) {
    if (!blocks.is_object())
        return "\"blocks\" is not a tray document";
    const SavedTrayEntry piece = SavedTray::ReadEntry(blocks, TUTORIAL_BLOCK_SLOT);
    if (piece.kind != SavedTrayEntry::Kind::Piece)
        return "the middle slot holds no tutorial piece";
    if (shapes == nullptr || shapes->blocks().empty())
        return {};
    const BlockData& shape = shapes->GetBlockById(piece.id);
    // GetBlockById returns a reference and so cannot answer null; comparing the ids shows whether
    // the shape is the one asked for.
    if (shape.id != piece.id || shape.templateCells.empty())
        return fmt::format("the tutorial piece \"{}\" is not in the shape catalogue", piece.id);
    std::vector<GridCoordinate> offsets =
        BlockConfigures::GetTemplateCoordinates(shape.templateCells);
    // The angle has to be applied before the search: two cells side by side, turned by 90 degrees,
    // fit only targets stacked in a column.
    for (GridCoordinate& offset : offsets)
        offset = RotateCoordinate(offset, piece.angle);
    if (!FindTutorialDropAnchor(offsets, targets))
        return fmt::format("the tutorial piece \"{}\" at {} degrees cannot cover the targets",
                           piece.id, static_cast<int>(piece.angle));
    return {};
}

}  // namespace

std::optional<TutorialData> ParseTutorialFile(std::string_view text, std::string_view name,
                                              const BlockConfigures* shapes) {
    const auto refuse = [name](const std::string& why) {
        Logger::e(fmt::format("Tutorial: {} skipped: {}", name, why));
        return std::nullopt;
    };
    std::string error;
    std::optional<nlohmann::json> parsed = Engine::ParseJsonObject(text, &error);
    if (!parsed)
        return refuse(error);
    nlohmann::json& root = *parsed;

    TutorialData step;
    if (std::string fault = ReadTargets(root, step.targetPositions); !fault.empty())
        return refuse(fault);
    step.boardData = std::make_shared<const nlohmann::json>(
        root.contains("board") ? root["board"] : nlohmann::json::object());
    if (std::string fault = CheckBoard(*step.boardData, step.targetPositions); !fault.empty())
        return refuse(fault);
    // An absent tray becomes JSON null, which CheckPiece refuses, while an absent board becomes an
    // empty object, which CheckBoard accepts.
    step.blockData = std::make_shared<const nlohmann::json>(
        root.contains("blocks") ? root["blocks"] : nlohmann::json());
    if (std::string fault = CheckPiece(*step.blockData, step.targetPositions, shapes);
        !fault.empty())
        return refuse(fault);
    return step;
}

// Tries each target in turn as the place of the first cell. With offsets (0, 0), (1, 0) and
// targets (4, 3), (3, 3), the anchor (4, 3) would need (5, 3) and fails; (3, 3) needs (3, 3) and
// (4, 3) and is returned.
std::optional<GridCoordinate> FindTutorialDropAnchor(std::span<const GridCoordinate> pieceOffsets,
                                                     std::span<const GridCoordinate> targets) {
    // The search below only asks that each cell lies on a target, so without equal counts a single
    // cell would pass for two targets.
    if (pieceOffsets.empty() || pieceOffsets.size() != targets.size())
        return std::nullopt;
    // The first offset is (0, 0), so the first cell lies on one of the targets.
    for (const GridCoordinate& anchor : targets) {
        const bool covers =
            std::all_of(pieceOffsets.begin(), pieceOffsets.end(), [&](GridCoordinate offset) {
                // Subtracting the first offset keeps the anchor the place of the first cell even
                // if the offsets do not start at (0, 0).
                return Contains(targets, {anchor.x + offset.x - pieceOffsets.front().x,
                                          anchor.y + offset.y - pieceOffsets.front().y});
            });
        // Equal counts and every covered cell a target: the cells are exactly the targets when
        // the piece's cells are distinct, which every catalogue shape's are.
        if (covers)
            return anchor;
    }
    return std::nullopt;
}

}  // namespace Tessel
