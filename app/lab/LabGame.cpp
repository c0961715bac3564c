/*
 * Loads a folder of designer data and plays single bot games on it. LabData::Load turns the shapes
 * file into a catalogue, ready-made PieceShapes and a configured dealer, and settles the seconds
 * per drop. PlayLabGame then builds a LabGame with its own dealer, random stream, bot and board,
 * while the shapes stay in the LabData, which must outlive the game. Play alternates the bot's
 * choice with Drop, which scores, refills the tray and clears lines, and everything worth
 * reporting gathers in one GameRecord.
 */
#include "app/lab/LabGame.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "board/ScoreRules.h"
#include "engine/core/Random.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "game/TutorialController.h"

namespace Tessel {

namespace {

// Only the spread counts, not where the offsets start: x from -2 to 5 spans 7 and fits in eight
// columns, -2 to 6 spans 8 and does not. The list must not be empty, as the iterators are
// dereferenced unchecked.
bool FitsInBoard(const std::vector<GridCoordinate>& offsets) {
    const auto [minX, maxX] = std::minmax_element(offsets.begin(), offsets.end(),
                                                  [](auto& a, auto& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(offsets.begin(), offsets.end(),
                                                  [](auto& a, auto& b) { return a.y < b.y; });
    return maxX->x - minX->x <= BOARD_LAST && maxY->y - minY->y <= BOARD_LAST;
}

}  // namespace

// Returns null with `error` set on the first problem, so a caller never gets a half-loaded set.
std::unique_ptr<LabData> LabData::Load(const std::string& folder, std::string& error) {
    const std::filesystem::path path = std::filesystem::path(folder) / SHAPES_FILE;
    std::error_code ec;
    // Checked first so that a mistyped folder is named as such and not as a missing shapes file.
    // The error_code overload reports failure as false instead of throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("{}: no such data folder", folder);
        return nullptr;
    }
    const Engine::FileText file =
        Engine::ReadBoundedFile(path.string(), Engine::Resources::kMaxFileBytes);
    if (!file.ok()) {
        error =
            fmt::format("{}: {} (a data folder holds {})", path.string(),
                        file.status == Engine::FileText::Status::Missing ? "missing" : file.problem,
                        SHAPES_FILE);
        return nullptr;
    }
    const std::optional<std::string> text = file.text;
    auto data = std::make_unique<LabData>();
    data->m_Folder = folder;
    std::string why;
    if (!data->m_Catalogue.LoadFromJson(*text, &why)) {
        error = fmt::format("{}: {}", path.string(), why);
        return nullptr;
    }
    // A game records each dealt shape's index in one byte; 255 shapes use the indexes 0 to 254.
    if (data->m_Catalogue.blocks().size() > 255) {
        error = fmt::format("{}: {} shapes; the lab reads at most 255", path.string(),
                            data->m_Catalogue.blocks().size());
        return nullptr;
    }
    // m_Shapes follows the catalogue's order of blocks, and within a block the order of its angle
    // list. Shape() looks up by position in availableAngles, so the two lists must run in
    // parallel.
    for (const BlockData& entry : data->m_Catalogue.blocks()) {
        std::vector<PieceShape>& shapes = data->m_Shapes.emplace_back();
        for (const ChildrenCoordinateByAngle& atAngle : entry.childrenCoordinateByAngleList) {
            if (atAngle.childrenCoordinate.empty() || !FitsInBoard(atAngle.childrenCoordinate)) {
                error = fmt::format("{}: shape \"{}\" at angle {} does not fit in 8 x 8 cells",
                                    path.string(), entry.id, static_cast<int>(atAngle.angle));
                return nullptr;
            }
            shapes.emplace_back(atAngle.childrenCoordinate);
        }
    }
    data->m_Dealer.ConfigureRules(&data->m_Catalogue);

    using Tutorial = TutorialController;
    // The default pace is the time the tutorial's hand takes for one whole drop, from reach to
    // release.
    data->m_SecondsPerDrop = Tutorial::HAND_REACH_DURATION + Tutorial::HAND_PRESS_DURATION +
                             Tutorial::HAND_DRAG_DURATION + Tutorial::HAND_RELEASE_DURATION;
    const std::filesystem::path labPath = std::filesystem::path(folder) / LAB_FILE;
    const Engine::FileText labFile =
        Engine::ReadBoundedFile(labPath.string(), Engine::Resources::kMaxFileBytes);
    // The lab file is optional: when missing, the default pace stays. One that exists but cannot
    // be read is an error.
    if (labFile.status != Engine::FileText::Status::Missing) {
        std::string why = labFile.problem;
        const std::optional<nlohmann::json> parsed =
            labFile.ok() ? Engine::ParseJsonObject(labFile.text, &why) : std::nullopt;
        // A failed read or parse becomes a JSON null here, which the is_object() test below
        // rejects.
        const nlohmann::json lab = parsed.value_or(nlohmann::json());
        constexpr double MOST_SECONDS = 600.0;
        // An object without the key passes and keeps the default; 600 passes, 0 and 600.5 do not.
        // The order matters: contains() guards the lookup, and is_number() guards get<double>(),
        // which throws on other types.
        const bool good =
            lab.is_object() &&
            (!lab.contains("secondsPerDrop") ||
             (lab["secondsPerDrop"].is_number() && lab["secondsPerDrop"].get<double>() > 0.0 &&
              lab["secondsPerDrop"].get<double>() <= MOST_SECONDS));
        if (!good) {
            error = fmt::format(
                "{}: wants an object whose \"secondsPerDrop\" is a number of seconds above 0 "
                "and at most {}{}",
                labPath.string(), MOST_SECONDS, why.empty() ? "" : " (" + why + ")");
            return nullptr;
        }
        if (lab.contains("secondsPerDrop"))
            data->m_SecondsPerDrop = lab["secondsPerDrop"].get<double>();
    }
    return data;
}

// An angle the block does not list falls back to its first shape. `rule` is not checked and must
// be a valid block index.
const PieceShape& LabData::Shape(size_t rule, BlockAngle angle) const {
    const std::vector<BlockAngle>& angles = m_Catalogue.blocks()[rule].availableAngles;
    const auto found = std::find(angles.begin(), angles.end(), angle);
    const size_t index = found == angles.end() ? 0 : static_cast<size_t>(found - angles.begin());
    return m_Shapes[rule][index];
}

namespace {

struct TrayPiece {
    size_t rule = 0;
    GridElementType type = GridElementType::Blue;
    const PieceShape* shape = nullptr;
};

// One game from first deal to end. The deal draws from m_Random and the bot from its own seed, so
// a bot's draws do not shift the deal's stream.
class LabGame {
public:
    LabGame(const LabData& data, const BotSpec& bot, uint64_t seed)
        : m_Data(data),
          m_Dealer(data.dealer()),
          m_Random(seed),
          m_Bot(MakeBot(bot, BotSeed(seed))) {
        m_Record.seed = seed;
        m_Dealer.NewGame();
    }

    // Can be called once per object, since it moves the record out. The limit is tested only while
    // a piece still fits, so a game that ends by itself exactly at maxDrops is not marked as cut
    // off.
    GameRecord Play(int maxDrops) {
        DealTray();
        while (AnyFits()) {
            if (m_Record.drops >= maxDrops) {
                m_Record.hitDropLimit = true;
                break;
            }
            const std::optional<BotDrop> drop = m_Bot->Choose(m_Board, Shapes());
            if (!drop)
                break;
            Drop(*drop);
        }
        for (size_t slot = 0; slot < m_Tray.size(); ++slot) {
            m_Record.endTray[slot] = m_Tray[slot] ? static_cast<int>(m_Tray[slot]->rule) : -1;
        }
        m_Record.freeCellsAtEnd = BOARD_CELLS - std::popcount(m_Board.Filled());
        return std::move(m_Record);
    }

private:
    // A new tray, slot 0 to 2: the colour balance starts from the board's cells and sees each
    // earlier slot's piece; the unique rule sees the earlier slots' shapes.
    void DealTray() {
        ColourCounts counts = m_Board.ColourCounts();
        for (std::optional<TrayPiece>& slot : m_Tray) {
            // Scans the whole tray, which works because DealTray runs only when every slot is
            // empty: a piece found here was dealt earlier in this loop.
            const bool uniqueInTray = std::any_of(m_Tray.begin(), m_Tray.end(), [&](auto& piece) {
                return piece && m_Dealer.rules()[piece->rule].isUniqueBlock;
            });
            const DealtPiece dealt = m_Dealer.Deal(m_Random, counts, uniqueInTray);
            const PieceShape& shape = m_Data.Shape(dealt.rule, dealt.angle);
            // A four-cell piece adds 4 to its colour before the next slot is dealt.
            counts[static_cast<size_t>(dealt.type)] += shape.CellCount();
            slot = TrayPiece{dealt.rule, dealt.type, &shape};
            m_Record.dealtShapes.push_back(static_cast<uint8_t>(dealt.rule));
            m_Record.dealtColours.push_back(static_cast<uint8_t>(dealt.type));
        }
    }

    TrayShapes Shapes() const {
        TrayShapes shapes{};
        for (size_t slot = 0; slot < m_Tray.size(); ++slot) {
            shapes[slot] = m_Tray[slot] ? m_Tray[slot]->shape : nullptr;
        }
        return shapes;
    }

    bool AnyFits() const {
        return std::any_of(m_Tray.begin(), m_Tray.end(),
                           [&](auto& piece) { return piece && m_Board.Fits(*piece->shape); });
    }

    // The drop must be legal: the slot's piece and the result of At() are dereferenced unchecked.
    void Drop(const BotDrop& drop) {
        // Taken before any refill, so the drop counts for the window of the tray it came from. If
        // SPAWN_WINDOW were 30, 30 dealt pieces would give 29 / 30 = 0 and 33 would give 32 / 30 =
        // 1. Play deals first, so the list is not empty and the subtraction cannot wrap.
        const size_t window = (m_Record.dealtShapes.size() - 1) / BlockDealer::SPAWN_WINDOW;
        if (m_Record.windowDrops.size() <= window) {
            m_Record.windowDrops.resize(window + 1, 0);
            m_Record.windowPoints.resize(window + 1, 0);
            m_Record.windowFilled.resize(window + 1, 0);
        }
        const int scoreBefore = m_Record.score;
        const TrayPiece piece = *m_Tray[static_cast<size_t>(drop.slot)];
        const CellMask placed = *piece.shape->At(drop.x, drop.y);
        m_Board.Fill(placed, piece.type);
        m_Record.score = ScoreRules::AddSaturated(m_Record.score, piece.shape->CellCount());
        m_Tray[static_cast<size_t>(drop.slot)].reset();
        ++m_Record.drops;
        // The refill comes before the clear, so the dealer's colour counts still include the cells
        // of lines about to vanish. Moving it below the clear would change which pieces are dealt.
        if (std::none_of(m_Tray.begin(), m_Tray.end(), [](auto& p) { return p.has_value(); })) {
            DealTray();
        }
        const CompleteLines complete = FindCompleteLines(m_Board.Filled());
        const int lines = complete.count;
        if (lines > 0) {
            m_Board.Clear(complete.cells);
            m_Record.score = ScoreRules::AddSaturated(m_Record.score, ScoreRules::LineBonus(lines));
            m_Record.lines += lines;
            // One line counts in entry 0; the last entry takes CLEAR_KINDS lines and more.
            ++m_Record.clears[static_cast<size_t>(std::min(lines, CLEAR_KINDS) - 1)];
        }
        ++m_Record.windowDrops[window];
        m_Record.windowPoints[window] += m_Record.score - scoreBefore;
        // Sums the cells left after clearing; divided by the window's drops it gives the average
        // fill.
        m_Record.windowFilled[window] += std::popcount(m_Board.Filled());
    }

    const LabData& m_Data;
    BlockDealer m_Dealer;
    Engine::Random m_Random;
    std::unique_ptr<Bot> m_Bot;
    BoardModel m_Board;
    std::array<std::optional<TrayPiece>, 3> m_Tray;
    GameRecord m_Record;
};

}  // namespace

GameRecord PlayLabGame(const LabData& data, const BotSpec& bot, uint64_t seed, int maxDrops) {
    return LabGame(data, bot, seed).Play(maxDrops);
}

}  // namespace Tessel
