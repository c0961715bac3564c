/*
 * Prepares, once per process, what the fuzz targets run on: silent logging, the resource root and,
 * for those that need it, a game booted frame by frame until play starts. Function-local statics
 * hold the results, so later inputs reuse the same live game instead of booting another.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>

#include "app/Scenes.h"
#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Resources.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"

namespace Tessel::Fuzz {

void Quiet() {
    static const bool done = [] {
        Logger::SetStderrEnabled(false);
        Engine::Resources::SetRoot(TESSEL_RESOURCE_DIR);
        return true;
    }();
    (void)done;
}

GameManager& Game() {
    // Never destroyed: the fuzzer ends the process from anywhere.
    static GameManager* game = [] {
        Quiet();
        // Written before the boot scene loads, so the flag is already set for anything that reads
        // it during start-up.
        PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
        auto* backend = new Engine::HeadlessBackend();
        auto* app = new Engine::Application(*backend, Engine::Application::Options{});
        RegisterScenes(app->GetWorld());
        app->GetWorld().LoadScene(kBootSceneName);
        // The cap makes a boot that never reaches play end in the abort below instead of looping
        // forever.
        for (int frame = 0; frame < 2000; ++frame) {
            app->RunFrame();
            GameManager* live = GameManager::Instance();
            if (live != nullptr && live->State() == GameState::Playing)
                return live;
        }
        std::abort();  // the game never started: nothing to fuzz
    }();
    return *game;
}

}  // namespace Tessel::Fuzz
