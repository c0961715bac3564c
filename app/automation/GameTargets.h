#pragma once
// The automation driver's view of the running game: where the tray slots and board cells are on
// screen, whether the game takes a drag, and the bot's choice of drop (one of the lab's bots,
// greedy unless told otherwise). It reads game state only; every action goes through input.

#include <cstdint>
#include <memory>

#include "app/automation/AutomationTargets.h"
#include "app/lab/Bots.h"

namespace Engine {
class World;
}

namespace Tessel {

class GameTargets : public AutomationTargets {
public:
    // `bot` chooses the drops; `seed` feeds the random bot's own draws (the game's --seed).
    explicit GameTargets(Engine::World& world, const BotSpec& bot = BotSpec{}, uint64_t seed = 0);
    ~GameTargets() override;

    std::optional<Engine::Vec2> SlotPress(int slot) const override;
    std::optional<Engine::Vec2> DragTarget(int slot, int column, int row) const override;
    std::optional<Engine::Vec2> ButtonCentre(std::string_view name) const override;
    bool HeldPieceArrived() const override;
    bool ReadyForDrag() const override;
    bool GameLost() const override;
    bool EndOfGameShowing() const override;
    std::optional<PlannedDrop> ChooseDrop() const override;
    void StartNextGame() override;
    bool NewGameReady() const override { return ReadyForDrag(); }

private:
    Engine::World* m_World;
    std::unique_ptr<Bot> m_Bot;
};

}  // namespace Tessel
