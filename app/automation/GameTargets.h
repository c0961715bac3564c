#pragma once
// The automation driver's view of the running game: where the tray slots and board cells are on
// screen, whether the game takes a drag, and the bot's choice of drop (greedy on lines cleared,
// then on how snugly the piece fits). It reads game state only; every action goes through input.

#include "app/automation/AutomationTargets.h"

namespace Engine {
class World;
}

namespace Tessel {

class GameTargets : public AutomationTargets {
public:
    explicit GameTargets(Engine::World& world) : m_World(&world) {}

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
};

}  // namespace Tessel
