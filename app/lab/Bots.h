#pragma once
// The players of the balance lab, also the automation driver's choice of drop in a running
// game. Each looks at the board and the tray and names the next drop; none changes anything.
//
//   greedy     the drop that clears the most lines, then the snuggest one (the placed cells'
//              sides that touch a filled cell or the board's edge)
//   random     uniform over every legal drop of every tray piece
//   lookahead  the best order and placement of all the tray's pieces together, by the lines
//              they clear in all, then the fewest one-cell holes left, then snugness
//
// The spread between random and lookahead is the range of skill the designer data allows.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/BoardModel.h"
#include "engine/core/Random.h"

namespace Tessel {

enum class BotKind { Greedy, Random, Lookahead };

inline constexpr std::array<std::string_view, 3> BOT_NAMES = {"greedy", "random", "lookahead"};

std::string_view BotName(BotKind kind);
std::optional<BotKind> BotByName(std::string_view name);

// A bot and its skill: `skill` is the share of drops its own rule chooses; the others are drawn
// uniformly as the random bot draws them ("greedy:0.7" plays greedy 70 % of the drops). A weak
// player and a strong one, to see how a change hits each.
struct BotSpec {
    BotKind kind = BotKind::Greedy;
    double skill = 1.0;  // in [0, 1]; the random bot ignores it

    BotSpec() = default;
    BotSpec(BotKind k, double s = 1.0) : kind(k), skill(s) {}  // NOLINT: a kind is a whole spec
    bool operator==(const BotSpec&) const = default;
};
// "greedy", "lookahead:0.5": the name, then optionally ':' and a skill from 0 to 1.
std::optional<BotSpec> ParseBotSpec(std::string_view text);
// The text ParseBotSpec reads back: the name alone at full skill.
std::string BotSpecName(const BotSpec& spec);
// What --bot takes, for messages.
inline constexpr std::string_view BOT_SPEC_HELP =
    "greedy, random or lookahead, optionally with :SKILL (the share of drops, 0 to 1, the bot "
    "plays by its rule; the rest at random), e.g. greedy:0.7";

// The tray as the bots see it: the shape of the piece in each slot, null for an empty slot.
using TrayShapes = std::array<const PieceShape*, 3>;

struct BotDrop {
    int slot = 0;
    int x = 0;  // anchor: the board cell under the piece's first cell
    int y = 0;
};

class Bot {
public:
    virtual ~Bot() = default;
    // The next drop, or none when no tray piece fits anywhere.
    virtual std::optional<BotDrop> Choose(const BoardModel& board, const TrayShapes& tray) = 0;
};

// A new bot of `spec`. `seed` feeds the bot's own draws: the random bot's drops and a weaker
// bot's choice of which drops to play at random (never the deal's).
std::unique_ptr<Bot> MakeBot(const BotSpec& spec, uint64_t seed);
// The seed of the random bot's draws in the game of `gameSeed`: a stream of its own, so the bot
// takes nothing from the deal's.
constexpr uint64_t BotSeed(uint64_t gameSeed) {
    return gameSeed ^ 0x9E3779B97F4A7C15ull;
}

// Sides of the cells of `placed` that touch a cell of `filled` or the board's edge.
int TouchingSides(CellMask filled, CellMask placed);
// Empty cells whose four sides are all filled or the board's edge.
int OneCellHoles(CellMask filled);
struct CompleteLines {
    int count = 0;       // complete rows plus complete columns
    CellMask cells = 0;  // their cells
};
CompleteLines FindCompleteLines(CellMask filled);
// The cells of every complete row and column of `filled`.
CellMask CompleteLineCells(CellMask filled);

}  // namespace Tessel
