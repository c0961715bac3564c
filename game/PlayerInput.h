#pragma once
// Turns the touch screen into the placement calls of the game manager: a press on a tray slot
// selects its piece, moves drag it, lifting drops it, and a lost touch cancels the drag. One
// finger at a time; the on-screen buttons stop taking input while a piece is held. A touch that
// begins where a shown screen covers the game (asked of the UI) never reaches the tray.

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"

namespace Engine {
class Camera;
class EventSystem;
}  // namespace Engine

namespace Tessel {

enum class FingerTouchState : int32_t { PRESSED = 0, HOLD = 1, RELEASED = 2 };

class PlayerInput : public BaseBehaviour {
public:
    // Tags of the three touch areas over the tray slots, for slots 0, 1 and 2.
    static constexpr const char* kSelectionAreaTags[3] = {"Selection Area 1", "Selection Area 2",
                                                          "Selection Area 3"};

    // Scene settings. The camera converts screen pixels to world positions; the event system is
    // the buttons' input, switched off while a piece is held.
    void SetCamera(Engine::Camera* camera) { m_MainCamera = camera; }
    void SetEventSystem(Engine::EventSystem* eventSystem) { m_EventSystem = eventSystem; }

    // Multi-touch off (one finger is reported) and touch on. Called at start-up.
    void Configure();
    void EnableTouch(bool enable) { m_CanTouch = enable; }
    bool CanTouch() const { return m_CanTouch; }
    void EnableEventSystem(bool enable);

    // Whether a shown screen covers the render-pixel point, so that a touch there is its own.
    bool IsCoveredByUi(Engine::Vec2 touchPos) const;

    void HandlePressed(Engine::Vec2 touchPos);
    void HandleMove(Engine::Vec2 touchPos);
    void HandleRelease(Engine::Vec2 touchPos);

    int SelectedIndex() const { return m_SelectedIndex; }
    FingerTouchState CurrentTouchState() const { return m_CurrentTouchState; }

protected:
    void Update() override;
    void Release() override;

private:
    Engine::Vec3 ToWorld(Engine::Vec2 touchPos) const;
    void Cancel();

    Engine::Camera* m_MainCamera = nullptr;
    Engine::EventSystem* m_EventSystem = nullptr;
    bool m_CanTouch = false;
    bool m_HasSelected = false;
    int m_SelectedIndex = -1;
    int m_CurrentFingerId = 0;
    FingerTouchState m_CurrentTouchState = FingerTouchState::RELEASED;
};

}  // namespace Tessel
