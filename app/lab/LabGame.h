#pragma once
// One whole game of the balance lab, played headless on the game's own rules: the dealer deals
// the tray (BlockDealer), the board model takes the drops and finds the complete lines
// (BoardModel), the drop scores by the score table (ScoreRules). The steps come in the order of
// the running game's placement: the piece lands, a tray left empty is dealt anew (its colour
// balance still sees the lines about to clear), the lines clear and score; the game is lost when
// no tray piece fits.
//
// A game is a pure function of the data, the bot and the seed: any thread may play any game.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/lab/Bots.h"
#include "board/BlockConfigures.h"
#include "board/BlockDealer.h"
#include "board/BoardModel.h"

namespace Tessel {

// The designer data a lab run plays with, loaded once and then read by every worker.
class LabData {
public:
    // The file of a data folder that the lab reads.
    static constexpr const char* SHAPES_FILE = "shapes.json";
    // The optional file of the lab's own designer settings.
    static constexpr const char* LAB_FILE = "lab.json";

    // Loads `folder`/shapes.json. On failure returns null and fills `error` with a message that
    // names the file and what is wrong with it.
    static std::unique_ptr<LabData> Load(const std::string& folder, std::string& error);

    const std::string& folder() const { return m_Folder; }
    const BlockConfigures& catalogue() const { return m_Catalogue; }
    // A dealer with the catalogue's rules, ready for a new game (copy it per game).
    const BlockDealer& dealer() const { return m_Dealer; }
    // The shape of catalogue entry `rule` at `angle`.
    const PieceShape& Shape(size_t rule, BlockAngle angle) const;
    size_t ShapeCount() const { return m_Catalogue.blocks().size(); }
    const std::string& ShapeId(size_t rule) const { return m_Catalogue.blocks()[rule].id; }
    // A player's time per drop, for the report's session lengths: "secondsPerDrop" of the
    // folder's optional lab.json, else the time the tutorial's hand takes to show one drop
    // (reach, press, drag and release).
    double secondsPerDrop() const { return m_SecondsPerDrop; }

private:
    std::string m_Folder;
    BlockConfigures m_Catalogue;
    BlockDealer m_Dealer;
    double m_SecondsPerDrop = 0.0;
    // [rule][index of the angle in the entry's availableAngles]
    std::vector<std::vector<PieceShape>> m_Shapes;
};

// Drops clearing 1, 2, 3, 4, 5 and 6 or more lines at once.
inline constexpr int CLEAR_KINDS = 6;

struct GameRecord {
    uint64_t seed = 0;
    int score = 0;
    int drops = 0;
    int lines = 0;
    std::array<int, CLEAR_KINDS> clears{};
    // Every deal of the game in order: the catalogue entry and the colour.
    std::vector<uint8_t> dealtShapes;
    std::vector<uint8_t> dealtColours;
    // How it ended: the catalogue entries left in the tray (-1 for an empty slot) and the empty
    // cells of the board.
    std::array<int, 3> endTray{-1, -1, -1};
    int freeCellsAtEnd = 0;
    // True when the game was stopped at the drop limit instead of being lost.
    bool hitDropLimit = false;
    // By window of 45 deals (the window of the deal count at the drop): drops made, points
    // scored, and the board's filled cells after each drop summed.
    std::vector<int32_t> windowDrops, windowPoints, windowFilled;
};

// Plays the game of `seed` to its end (or to `maxDrops` drops).
GameRecord PlayLabGame(const LabData& data, const BotSpec& bot, uint64_t seed, int maxDrops);

}  // namespace Tessel
