/*
 * Drives the menu bar: score labels, canvas visibility and the pause button. Configure has to run
 * before Show and Hide unless a canvas was set, because those two only use the stored pointer and
 * do nothing while it is null.
 */
#include "screens/GUIMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/Logger.h"
#include "game/GameManager.h"
#include "screens/GUIPausePopup.h"
#include "services/LogEvents.h"
#include "services/SoundManager.h"

namespace Tessel {

void GUIMenu::Configure() {
    if (m_Canvas == nullptr)
        m_Canvas = GetGameObject().GetComponent<Engine::Canvas>();
    if (m_Canvas == nullptr)
        Logger::e({"Menu bar", GetGameObject().Name(), "has no canvas"});
}

void GUIMenu::Show() {
    if (m_Canvas != nullptr)
        m_Canvas->SetEnabled(true);
}

void GUIMenu::Hide() {
    if (m_Canvas != nullptr)
        m_Canvas->SetEnabled(false);
}

// Each label is checked by itself, so a bar with only one of them still updates that one.
void GUIMenu::UpdateScore(int score, int highscore) {
    if (m_ScoreText != nullptr)
        m_ScoreText->SetText(std::to_string(score));
    if (m_HighscoreText != nullptr)
        m_HighscoreText->SetText(std::to_string(highscore));
}

// The click and the event come before the choice of who opens the popup, so they happen even if
// the game then declines the pause. The bar's own popup is used only when there is no game
// manager.
void GUIMenu::PressedPause() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClick();
    LogEvents::Log(kPauseEvent);
    // The game decides whether its phase takes a pause; a menu bar without a game just shows it.
    if (GameManager* game = GameManager::Instance())
        game->ShowPausePopup();
    else if (m_PausePopup != nullptr)
        m_PausePopup->Show();
    else
        Logger::e({"Menu bar", GetGameObject().Name(), "has no pause popup to show"});
}

void GUIMenu::Release() {
    m_HighscoreText = nullptr;
    m_ScoreText = nullptr;
    m_Canvas = nullptr;
    m_PausePopup = nullptr;
}

}  // namespace Tessel
