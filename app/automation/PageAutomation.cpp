#include "app/automation/PageAutomation.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <bit>
#include <nlohmann/json.hpp>
#include <string>

#include "app/automation/AutomationTargets.h"
#include "board/Board.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/GameManager.h"
#include "game/ScoreController.h"

namespace Tessel {

namespace {

const AutomationTargets* g_Targets = nullptr;
std::string g_Answer;  // the text the page reads; kept until the next call

nlohmann::json Point(Engine::Vec2 p) {
    return nlohmann::json::array({p.x, p.y});
}

}  // namespace

void ExposeAutomationToPage(const AutomationTargets* targets) {
    g_Targets = targets;
}

}  // namespace Tessel

extern "C" EMSCRIPTEN_KEEPALIVE const char* tessel_automation() {
    using Tessel::g_Targets;
    nlohmann::json state = nlohmann::json::object();
    if (g_Targets != nullptr) {
        state["ready"] = g_Targets->ReadyForDrag();
        state["lost"] = g_Targets->GameLost();
        if (const auto drop = g_Targets->ReadyForDrag() ? g_Targets->ChooseDrop() : std::nullopt) {
            const auto press = g_Targets->SlotPress(drop->slot);
            const auto release = g_Targets->DragTarget(drop->slot, drop->column, drop->row);
            if (press && release)
                state["drop"] = {{"slot", drop->slot},
                                 {"press", Tessel::Point(*press)},
                                 {"release", Tessel::Point(*release)}};
        }
        nlohmann::json buttons = nlohmann::json::object();
        for (const char* name : {"pause", "resume", "replay", "sound", "music"}) {
            if (const auto centre = g_Targets->ButtonCentre(name))
                buttons[name] = Tessel::Point(*centre);
        }
        state["buttons"] = buttons;
    }
    if (Tessel::GameManager::s_InstanceExists()) {
        Tessel::GameManager* game = Tessel::GameManager::Instance();
        if (game->scoreController() != nullptr)
            state["score"] = game->scoreController()->currentScore();
        if (game->board() != nullptr)
            state["filled"] = std::popcount(game->board()->Model().Filled());
    }
    // The points above are in the game's screen pixels; the page scales them to its own.
    if (const Engine::World* world = Engine::World::Current();
        world != nullptr && world->GetPlatform() != nullptr)
        state["screen"] = Tessel::Point(world->GetPlatform()->ScreenSize());
    Tessel::g_Answer = state.dump();
    return Tessel::g_Answer.c_str();
}

#else

namespace Tessel {

void ExposeAutomationToPage(const AutomationTargets*) {}

}  // namespace Tessel

#endif  // __EMSCRIPTEN__
