#include "game/GameManager.h"

#include <cmath>

#include "engine/platform/Platform.h"

namespace Tessel {

void GameManager::Awake() {
    Singleton::Awake();
    if (IsDestroyed())
        return;  // a second game manager in the scene: the first one stays

    m_State = GameState::StartUp;
    m_TaskState = TaskState::Idle;
    GetWorld().GetClock().SetTargetFrameRate(kTargetFrameRate);

    // Render 720 pixels wide; the height follows the screen's shape.
    if (Engine::Platform* platform = GetWorld().GetPlatform()) {
        const Engine::Vec2 screen = platform->ScreenSize();
        const float aspect = screen.y > 0.f ? screen.x / screen.y : 9.f / 16.f;
        const int height = static_cast<int>(static_cast<float>(kRenderWidth) / aspect);
        platform->SetRenderResolution(kRenderWidth, height, true);
    }
}

void GameManager::Start() {}

void GameManager::Release() {}

}  // namespace Tessel
