#include "app/lab/Bots.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

namespace Tessel {

namespace {

// For each cell, whether its neighbour on one side is filled or off the board. Bit (x, y) is bit
// x * 8 + y: a step in x is 8 bits, a step in y is one bit within the column.
CellMask LeftBlocked(CellMask filled) {
    return (filled << BOARD_SIZE) | ColumnMask(0);
}
CellMask RightBlocked(CellMask filled) {
    return (filled >> BOARD_SIZE) | ColumnMask(BOARD_LAST);
}
CellMask DownBlocked(CellMask filled) {
    return ((filled << 1) & ~RowMask(0)) | RowMask(0);
}
CellMask UpBlocked(CellMask filled) {
    return ((filled >> 1) & ~RowMask(BOARD_LAST)) | RowMask(BOARD_LAST);
}

// Every legal drop of one piece: anchors and the cells it covers there.
template <typename Visit>
void ForEachFit(CellMask filled, const PieceShape& shape, Visit&& visit) {
    for (CellMask rest = shape.AnchorsOnBoard() & ~filled; rest != 0; rest &= rest - 1) {
        const GridCoordinate anchor = CellAt(std::countr_zero(rest));
        const std::optional<CellMask> cells = shape.At(anchor.x, anchor.y);
        if (cells && (*cells & filled) == 0) {
            visit(anchor, *cells);
        }
    }
}

class GreedyBot final : public Bot {
public:
    std::optional<BotDrop> Choose(const BoardModel& board, const TrayShapes& tray) override {
        std::optional<BotDrop> best;
        int bestScore = -1;
        const CellMask filled = board.Filled();
        for (int slot = 0; slot < 3; ++slot) {
            if (tray[slot] == nullptr)
                continue;
            ForEachFit(filled, *tray[slot], [&](GridCoordinate anchor, CellMask placed) {
                const CellMask after = filled | placed;
                const int score =
                    FindCompleteLines(after).count * 100 + TouchingSides(after, placed);
                if (score > bestScore) {
                    bestScore = score;
                    best = BotDrop{slot, anchor.x, anchor.y};
                }
            });
        }
        return best;
    }
};

class RandomBot final : public Bot {
public:
    explicit RandomBot(uint64_t seed) : m_Random(seed) {}

    std::optional<BotDrop> Choose(const BoardModel& board, const TrayShapes& tray) override {
        m_Drops.clear();
        for (int slot = 0; slot < 3; ++slot) {
            if (tray[slot] == nullptr)
                continue;
            ForEachFit(board.Filled(), *tray[slot], [&](GridCoordinate anchor, CellMask) {
                m_Drops.push_back(BotDrop{slot, anchor.x, anchor.y});
            });
        }
        if (m_Drops.empty())
            return std::nullopt;
        return m_Drops[static_cast<size_t>(m_Random.Range(0, static_cast<int>(m_Drops.size())))];
    }

private:
    Engine::Random m_Random;
    std::vector<BotDrop> m_Drops;
};

// The plan's value, compared as a whole: pieces placed first (a plan that strands a piece is
// worse than any that places them all), then lines, then fewer holes, then snugness.
struct PlanValue {
    int placed = 0;
    int lines = 0;
    int holes = 0;
    int touching = 0;

    bool operator>(const PlanValue& other) const {
        if (placed != other.placed)
            return placed > other.placed;
        if (lines != other.lines)
            return lines > other.lines;
        if (holes != other.holes)
            return holes < other.holes;
        return touching > other.touching;
    }
};

// The same cells around the same anchors: compared at the lowest anchor that keeps both on the
// board (every shape has one).
bool SameShape(const PieceShape& a, const PieceShape& b) {
    if (a.AnchorsOnBoard() != b.AnchorsOnBoard() || a.AnchorsOnBoard() == 0)
        return false;
    const GridCoordinate anchor = CellAt(std::countr_zero(a.AnchorsOnBoard()));
    return a.At(anchor.x, anchor.y) == b.At(anchor.x, anchor.y);
}

class LookaheadBot final : public Bot {
public:
    std::optional<BotDrop> Choose(const BoardModel& board, const TrayShapes& tray) override {
        m_Best = PlanValue{-1, 0, 0, 0};
        m_BestFirst.reset();
        for (int slot = 0; slot < 3; ++slot) {
            m_Placements[slot].clear();
            m_Present[slot] = tray[slot] != nullptr;
            m_Twin[slot] = m_Present[slot] ? NearestEarlierTwin(tray, slot) : -1;
            if (!m_Present[slot])
                continue;
            // Every anchor that keeps the piece on the board, with the cells it covers there
            // (the first cell is the anchor): on any board a drop is legal when those cells
            // are empty.
            ForEachFit(0, *tray[slot], [&](GridCoordinate anchor, CellMask cells) {
                m_Placements[slot].push_back({cells, anchor});
            });
        }
        Search(board.Filled(), 0, PlanValue{}, std::nullopt);
        return m_BestFirst;
    }

private:
    struct Placement {
        CellMask cells;
        GridCoordinate anchor;
    };

    // Tries every remaining piece at every legal anchor, clearing lines after each drop as the
    // game does. `used` marks the slots already placed in this plan.
    void Search(CellMask filled, unsigned used, PlanValue value, std::optional<BotDrop> first) {
        bool anyPlaced = false;
        for (int slot = 0; slot < 3; ++slot) {
            if (!m_Present[slot] || (used & (1u << slot)) != 0)
                continue;
            // Of two slots with the same shape, the later is placed only after the earlier.
            if (m_Twin[slot] >= 0 && (used & (1u << m_Twin[slot])) == 0)
                continue;
            for (const Placement& placement : m_Placements[slot]) {
                if ((placement.cells & filled) != 0)
                    continue;
                anyPlaced = true;
                const CellMask after = filled | placement.cells;
                const CompleteLines complete = FindCompleteLines(after);
                PlanValue next = value;
                next.placed += 1;
                next.lines += complete.count;
                next.touching += TouchingSides(after, placement.cells);
                Search(after & ~complete.cells, used | (1u << slot), next,
                       first ? first : BotDrop{slot, placement.anchor.x, placement.anchor.y});
            }
        }
        if (anyPlaced || !first)
            return;
        value.holes = OneCellHoles(filled);
        if (value > m_Best) {
            m_Best = value;
            m_BestFirst = first;
        }
    }

    // The nearest earlier slot holding the same shape, or -1. Swapping two such pieces gives
    // the same plan, so only the orders that place the earlier one first are tried.
    static int NearestEarlierTwin(const TrayShapes& tray, int slot) {
        for (int earlier = slot - 1; earlier >= 0; --earlier) {
            if (tray[earlier] != nullptr && SameShape(*tray[earlier], *tray[slot]))
                return earlier;
        }
        return -1;
    }

    std::array<std::vector<Placement>, 3> m_Placements;
    std::array<bool, 3> m_Present{};
    std::array<int, 3> m_Twin{-1, -1, -1};
    PlanValue m_Best;
    std::optional<BotDrop> m_BestFirst;
};

}  // namespace

std::string_view BotName(BotKind kind) {
    return BOT_NAMES[static_cast<size_t>(kind)];
}

std::optional<BotKind> BotByName(std::string_view name) {
    for (size_t i = 0; i < BOT_NAMES.size(); ++i) {
        if (BOT_NAMES[i] == name)
            return static_cast<BotKind>(i);
    }
    return std::nullopt;
}

namespace {

// A bot that plays its rule for a share of the drops and a random drop for the rest. The coin
// and the random drops have streams of their own, so a skill of 1 plays as the rule alone.
class MixedBot final : public Bot {
public:
    MixedBot(std::unique_ptr<Bot> rule, double skill, uint64_t seed)
        : m_Rule(std::move(rule)), m_Random(seed), m_Coin(seed ^ 0xC0FFEE5EEDull), m_Skill(skill) {}

    std::optional<BotDrop> Choose(const BoardModel& board, const TrayShapes& tray) override {
        constexpr int RESOLUTION = 1 << 20;
        const bool byRule = m_Coin.Range(0, RESOLUTION) < static_cast<int>(m_Skill * RESOLUTION);
        return byRule ? m_Rule->Choose(board, tray) : m_Random.Choose(board, tray);
    }

private:
    std::unique_ptr<Bot> m_Rule;
    RandomBot m_Random;
    Engine::Random m_Coin;
    double m_Skill;
};

}  // namespace

std::optional<BotSpec> ParseBotSpec(std::string_view text) {
    const size_t colon = text.find(':');
    const std::optional<BotKind> kind = BotByName(text.substr(0, colon));
    if (!kind)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return BotSpec{*kind};
    const std::string skillText(text.substr(colon + 1));
    char* end = nullptr;
    const double skill = skillText.empty() ? -1.0 : std::strtod(skillText.c_str(), &end);
    if (end == nullptr || *end != '\0' || !(skill >= 0.0 && skill <= 1.0))
        return std::nullopt;
    return BotSpec{*kind, skill};
}

std::string BotSpecName(const BotSpec& spec) {
    std::string name(BotName(spec.kind));
    if (spec.skill < 1.0 && spec.kind != BotKind::Random)
        name += fmt::format(":{}", spec.skill);
    return name;
}

std::unique_ptr<Bot> MakeBot(const BotSpec& spec, uint64_t seed) {
    std::unique_ptr<Bot> rule;
    switch (spec.kind) {
        case BotKind::Greedy:
            rule = std::make_unique<GreedyBot>();
            break;
        case BotKind::Random:
            return std::make_unique<RandomBot>(seed);
        case BotKind::Lookahead:
            rule = std::make_unique<LookaheadBot>();
            break;
    }
    if (spec.skill >= 1.0)
        return rule;
    return std::make_unique<MixedBot>(std::move(rule), spec.skill, seed);
}

int TouchingSides(CellMask filled, CellMask placed) {
    return std::popcount(placed & LeftBlocked(filled)) +
           std::popcount(placed & RightBlocked(filled)) +
           std::popcount(placed & DownBlocked(filled)) + std::popcount(placed & UpBlocked(filled));
}

int OneCellHoles(CellMask filled) {
    return std::popcount(~filled & LeftBlocked(filled) & RightBlocked(filled) &
                         DownBlocked(filled) & UpBlocked(filled));
}

CompleteLines FindCompleteLines(CellMask filled) {
    // Fold the eight columns onto column 0: bit y stays set only when row y is full.
    CellMask rows = filled & (filled >> 32);
    rows &= rows >> 16;
    rows &= rows >> 8;
    rows &= 0xFF;
    // Fold each column's eight bits onto its lowest: set only when the column is full.
    CellMask columns = filled & (filled >> 4);
    columns &= columns >> 2;
    columns &= columns >> 1;
    columns &= RowMask(0);
    CompleteLines lines;
    lines.count = std::popcount(rows) + std::popcount(columns);
    lines.cells = rows * RowMask(0) | columns * 0xFF;
    return lines;
}

CellMask CompleteLineCells(CellMask filled) {
    return FindCompleteLines(filled).cells;
}

}  // namespace Tessel
