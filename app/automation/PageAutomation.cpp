/*
 * Gives the web page a JSON snapshot of the running game. ExposeAutomationToPage installs a
 * callback, and each call to it runs Describe, which asks the targets and the game manager afresh,
 * so nothing is cached between calls. Parts that are unavailable are left out of the object.
 */
#include "app/automation/PageAutomation.h"

#include <bit>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation/AutomationTargets.h"
#include "board/Board.h"
#include "engine/backend/sdl/WebPage.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/GameManager.h"
#include "game/ScoreController.h"

namespace Tessel {

namespace {

nlohmann::json Point(Engine::Vec2 p) {
    return nlohmann::json::array({p.x, p.y});
}

std::string Describe(const AutomationTargets& targets) {
    nlohmann::json state = nlohmann::json::object();
    state["ready"] = targets.ReadyForDrag();
    state["lost"] = targets.GameLost();
    // The bot is asked only while a drag would be accepted. The "drop" key is absent when no piece
    // fits or when either point has no screen position, so a reader must test for it.
    if (const auto drop = targets.ReadyForDrag() ? targets.ChooseDrop() : std::nullopt) {
        const auto press = targets.SlotPress(drop->slot);
        const auto release = targets.DragTarget(drop->slot, drop->column, drop->row);
        if (press && release)
            state["drop"] = {
                {"slot", drop->slot}, {"press", Point(*press)}, {"release", Point(*release)}};
    }
    nlohmann::json buttons = nlohmann::json::object();
    for (const char* name : {"pause", "resume", "replay", "sound", "music"}) {
        if (const auto centre = targets.ButtonCentre(name))
            buttons[name] = Point(*centre);
    }
    state["buttons"] = buttons;
    if (GameManager* game = GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr) {
        if (game->scoreController() != nullptr) {
            state["score"] = game->scoreController()->currentScore();
            state["best"] = game->scoreController()->highScore();
        }
        // Filled() is a bit mask, so its count of set bits is the number of filled cells.
        if (game->board() != nullptr)
            state["filled"] = std::popcount(game->board()->Model().Filled());
    }
    // The points above are in the game's screen pixels; the page scales them to its own.
    if (const Engine::World* world = Engine::World::Current();
        world != nullptr && world->GetPlatform() != nullptr)
        state["screen"] = Point(world->GetPlatform()->ScreenSize());
    return state.dump();
}

}  // namespace

// The callback keeps the bare pointer, not a copy. Call this with null before the targets are
// destroyed.
void ExposeAutomationToPage(const AutomationTargets* targets) {
    if (targets == nullptr)
        Engine::SetPageAutomation(nullptr);
    else
        Engine::SetPageAutomation([targets] { return Describe(*targets); });
}

}  // namespace Tessel
