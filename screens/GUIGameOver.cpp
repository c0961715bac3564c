#include "screens/GUIGameOver.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Scheduler.h"
#include "engine/routine/Waits.h"
#include "engine/ui/Text.h"
#include "foundation/Logger.h"
#include "game/GameManager.h"
#include "screens/GUIRating.h"
#include "services/LeaderboardManager.h"
#include "services/LogEvents.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {

// The game manager of the loaded scene, never one made on demand.
GameManager* SceneGameManager() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

void PlayClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayClick();
}

}  // namespace

void GUIGameOver::Show() {
    m_HideRequested = false;
    BasePopup::Show();
    if (m_CurrentScoreText != nullptr)
        m_CurrentScoreText->SetText("0");
    if (m_HighscoreText != nullptr)
        m_HighscoreText->SetText(std::to_string(m_Highscore));
    LogEvents::Log("show_popup_game_over");
}

void GUIGameOver::OnShown() {
    // A fade-in that ends after a Hide (replay pressed within its 0.2 s) must not start counting
    // and spinning over the next game.
    if (m_HideRequested)
        return;
    // A second fade-in restarts the count rather than running two side by side.
    StopRoutine(m_CountRoutine);
    m_CountRoutine = StartRoutine(DoCountScore());
}

void GUIGameOver::Hide() {
    m_HideRequested = true;
    BasePopup::Hide();
    StopRoutine(m_CountRoutine);
    m_CountRoutine = {};
}

bool GUIGameOver::IsCounting() const {
    return GetWorld().GetScheduler().IsRunning(m_CountRoutine);
}

void GUIGameOver::ShowCount(int value) {
    if (m_CurrentScoreText != nullptr)
        m_CurrentScoreText->SetText(std::to_string(value));
}

Engine::Routine GUIGameOver::DoCountScore() {
    const float score = static_cast<float>(m_Score);
    const float duration = std::clamp(score / kPointsPerSecond, 0.f, kMaxCountSeconds);
    // A score of 0 has no duration: one step shows "0" and the next ends the count.
    const float step = duration > 0.f ? score / duration * kCountStepSeconds : 1.f;
    const Engine::Clock& clock = GetWorld().GetClock();
    const double start = clock.Time();
    float value = 0.f;
    int steps = 0;
    while (value <= score) {
        ShowCount(static_cast<int>(value));
        value += step;
        ++steps;
        if (steps % 2 == 0) {
            if (SoundManager* sound = SoundManager::Instance())
                sound->PlaySpin();
        }
        // Step n is due n * 0.02 s after the start: waiting 0.02 s from each resumption would
        // round every step up to whole frames and stretch the count by two thirds at 60 fps.
        const double due = start + steps * static_cast<double>(kCountStepSeconds);
        co_await Engine::WaitUntil(
            [&clock, due] { return clock.Time() + Engine::Scheduler::kTimeTolerance >= due; });
    }
    ShowCount(m_Score);
}

void GUIGameOver::Replay() {
    PlayClick();
    LogEvents::Log("Button_replay");
    Hide();
    if (GameManager* game = SceneGameManager())
        game->ReplayAfterGameOver();
    else
        Logger::e("Game over: replay pressed with no game manager in the scene");
}

void GUIGameOver::OpenLeaderboard() {
    PlayClick();
    LogEvents::Log("Button_rank_game_over");
    if (LeaderboardManager* leaderboard = LeaderboardManager::Instance())
        leaderboard->StartRoutine(leaderboard->DoShowLeaderboard());
}

void GUIGameOver::OpenRating() {
    PlayClick();
    LogEvents::Log("Button_Rate_game_over");
    if (m_Rating != nullptr)
        m_Rating->Show();
    else
        Logger::e("Game over: rate pressed but no rating popup is set (SetRatingPopup)");
}

void GUIGameOver::OpenPolicy() {
    PlayClick();
    LogEvents::Log("Link_policy_game_over");
    GameManager* game = SceneGameManager();
    if (game != nullptr)
        game->screenType(ScreenType::POLICY);
    Engine::Platform* platform = GetWorld().GetPlatform();
    if (platform == nullptr || !platform->OpenURL(m_PrivacyPolicyUrl)) {
        // Nothing left the app, so no focus change will come to reset the reason.
        Logger::w({"Game over: nothing can open", m_PrivacyPolicyUrl, "- staying in the game"});
        if (game != nullptr)
            game->screenType(ScreenType::NORMAL);
        if (m_PolicyCaption != nullptr) {
            StopRoutine(m_NoticeRoutine);
            m_NoticeRoutine = StartRoutine(DoShowPolicyNotice());
        }
    }
}

std::string GUIGameOver::PolicyNotice(const std::string& url) {
    std::string_view address = url;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (address.starts_with(scheme))
            address.remove_prefix(scheme.size());
    }
    return "No browser opened it: visit " + std::string(address);
}

Engine::Routine GUIGameOver::DoShowPolicyNotice() {
    m_PolicyCaption->SetText(PolicyNotice(m_PrivacyPolicyUrl));
    co_await Engine::WaitSeconds(kPolicyNoticeSeconds);
    m_PolicyCaption->SetText(kPolicyCaption);
}

void GUIGameOver::Release() {
    StopRoutine(m_NoticeRoutine);
    m_PolicyCaption = nullptr;
    BasePopup::Release();
    m_HighscoreText = nullptr;
    m_CurrentScoreText = nullptr;
    m_Rating = nullptr;
}

}  // namespace Tessel
