/*
 * Polls the input in Update and tracks one finger: RELEASED adopts the next one, PRESSED and HOLD
 * follow it, and losing it ends in Cancel. The press handler stores the slot index and the
 * selected flag that the move and release handlers depend on. The event system goes off after a
 * pick and comes back on with release or cancel.
 */
#include "game/PlayerInput.h"

#include <string_view>

#include "engine/input/Input.h"
#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameManager.h"

namespace Tessel {

void PlayerInput::Configure() {
    GetWorld().GetInput().SetMultiTouchEnabled(false);
    // Touch starts disabled, so Update ignores input until this or EnableTouch(true) runs.
    m_CanTouch = true;
}

void PlayerInput::EnableEventSystem(bool enable) {
    if (m_EventSystem)
        m_EventSystem->SetEnabled(enable);
}

Engine::Vec3 PlayerInput::ToWorld(Engine::Vec2 touchPos) const {
    // Without a camera the pixel coordinates pass through as world units.
    if (m_MainCamera == nullptr)
        return {touchPos.x, touchPos.y, 0.f};
    const Engine::Vec2 world = m_MainCamera->ScreenToWorld(touchPos);
    return {world.x, world.y, 0.f};
}

void PlayerInput::Update() {
    if (!m_CanTouch)
        return;
    const Engine::Input& input = GetWorld().GetInput();
    if (input.TouchCount() == 1) {
        const Engine::Touch& touch = input.GetTouch(0);
        // A finger is adopted only while nothing is held. If finger 1 replaces held finger 0, the
        // ids differ and the drag is cancelled; the next frame adopts finger 1, but its moves do
        // nothing because no piece is selected.
        if (m_CurrentTouchState == FingerTouchState::RELEASED)
            m_CurrentFingerId = touch.fingerId;
        if (touch.fingerId == m_CurrentFingerId) {
            switch (touch.phase) {
                case Engine::TouchPhase::Began:
                    m_CurrentTouchState = FingerTouchState::PRESSED;
                    HandlePressed(touch.position);
                    break;
                case Engine::TouchPhase::Moved:
                    m_CurrentTouchState = FingerTouchState::HOLD;
                    HandleMove(touch.position);
                    break;
                case Engine::TouchPhase::Ended:
                    m_CurrentTouchState = FingerTouchState::RELEASED;
                    HandleRelease(touch.position);
                    break;
                // Neither phase changes the state here; once the touch is no longer reported, the
                // check below the switch cancels the drag.
                case Engine::TouchPhase::Stationary:
                case Engine::TouchPhase::Canceled:
                    break;
            }
            return;
        }
    }
    // No touch, several, or another finger: whatever was held is lost.
    if (m_CurrentTouchState != FingerTouchState::RELEASED)
        Cancel();
}

void PlayerInput::Cancel() {
    // Set first so that the next frame without a touch does not cancel again.
    m_CurrentTouchState = FingerTouchState::RELEASED;
    m_HasSelected = false;
    EnableEventSystem(true);
    if (m_SelectedIndex >= 0) {
        // The true flag makes UnselectBlock refuse the drop and move the piece back; it ignores
        // the position, so zeros will do.
        if (GameManager* game = GameManager::Instance())
            game->UnselectBlock(m_SelectedIndex, {0.f, 0.f, 0.f}, true);
    }
}

bool PlayerInput::IsCoveredByUi(Engine::Vec2 touchPos) const {
    // Whatever screen is up over the game (the loading screen, a popup's shadow, the transition,
    // the leaderboard, an ad) is a raycast target where it covers it.
    return m_EventSystem != nullptr && m_EventSystem->IsPointerOverUi(touchPos);
}

void PlayerInput::HandlePressed(Engine::Vec2 touchPos) {
    if (IsCoveredByUi(touchPos))
        return;  // the touch belongs to the screen on top; the held state still tracks the finger
    const Engine::Vec3 worldPos = ToWorld(touchPos);
    Engine::TouchArea* hit = Engine::TouchArea::QueryPoint(GetWorld(), worldPos.XY());
    if (hit == nullptr)
        return;
    m_HasSelected = true;
    const std::string& tag = hit->GetGameObject().Tag();
    // The tag's text picks the slot: "Selection Area 2" gives index 1.
    for (int slot = 0; slot < 3; ++slot) {
        if (tag == kSelectionAreaTags[slot])
            m_SelectedIndex = slot;
    }
    if (m_SelectedIndex < 0)
        return;  // an area of another kind before any selection: nothing to pick
    if (GameManager* game = GameManager::Instance())
        game->SelectBlock(m_SelectedIndex, worldPos);
    EnableEventSystem(false);
}

void PlayerInput::HandleMove(Engine::Vec2 touchPos) {
    // A press on the UI or on empty space selected nothing, so its drag is ignored.
    if (!m_HasSelected)
        return;
    if (GameManager* game = GameManager::Instance())
        game->MoveBlock(m_SelectedIndex, ToWorld(touchPos));
}

void PlayerInput::HandleRelease(Engine::Vec2 touchPos) {
    if (m_HasSelected && m_SelectedIndex >= 0) {
        if (GameManager* game = GameManager::Instance())
            game->UnselectBlock(m_SelectedIndex, ToWorld(touchPos), false);
        m_HasSelected = false;
    }
    // Outside the condition, so a touch that picked nothing also leaves the buttons enabled.
    EnableEventSystem(true);
}

// Both pointers are borrowed, so they are only dropped, not deleted.
void PlayerInput::Release() {
    m_MainCamera = nullptr;
    m_EventSystem = nullptr;
}

}  // namespace Tessel
