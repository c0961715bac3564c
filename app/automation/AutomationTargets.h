#pragma once
// What the automation driver needs to know about the game on screen. The game implements it by
// reading its own state; the driver then acts only through touches, keys and focus events, the
// same path a player's finger takes.

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace Tessel {

struct PlannedDrop {
    int slot = 0;
    int column = 0;  // board cell under the piece's first cell
    int row = 0;
};

class AutomationTargets {
public:
    virtual ~AutomationTargets() = default;

    // Screen pixel where a press picks up the piece in `slot`; none when the slot is empty.
    virtual std::optional<Engine::Vec2> SlotPress(int slot) const = 0;
    // Screen pixel where the finger must be for the piece in `slot`, once lifted, to hold its
    // first cell over board cell (column, row).
    virtual std::optional<Engine::Vec2> DragTarget(int slot, int column, int row) const = 0;
    // Centre of a named on-screen button, when it is showing.
    virtual std::optional<Engine::Vec2> ButtonCentre(std::string_view name) const = 0;
    // True when the piece a finger holds has caught up with it (or nothing is held): a finger
    // lifts only then, whatever the time scale makes of the piece's speed.
    virtual bool HeldPieceArrived() const { return true; }
    // True when a new drag would be taken: the game is playing and no placement is running.
    virtual bool ReadyForDrag() const = 0;
    virtual bool GameLost() const = 0;
    // The lost game has reached its end-of-game screens: the highscore celebration is playing or
    // the lose routine has finished (a script's autoplay hands back here).
    virtual bool EndOfGameShowing() const = 0;
    // The bot's choice for the next drop, or none when no piece fits.
    virtual std::optional<PlannedDrop> ChooseDrop() const = 0;
    // After a lost game: how the bot starts the next one (a button to press, or a fresh start).
    virtual void StartNextGame() = 0;
    // True once a next game has begun and can take drags.
    virtual bool NewGameReady() const = 0;
};

}  // namespace Tessel
