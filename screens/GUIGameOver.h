#pragma once
// The game-over popup: counts the final score up from 0 while showing the highscore, and offers
// replay, the leaderboard, the rating prompt and the privacy-policy page.
//
// The count starts when the fade-in ends. It runs on a fixed schedule of 0.02 s steps from its
// start (so frame rounding never stretches it): it lasts the score / 1000 seconds, at most 2 s,
// with steps of score / duration * 0.02 points, and the spin sound plays on every second step.
// A score of 0 shows "0" and plays no spin.
//
// Call order: the scene builder wires the labels, the rating popup and the policy address; the
// game manager calls Configure() once at start-up, then for each lost game ConfigureData(score,
// highscore) and Show(). Replay hides it; the leaderboard and rate buttons leave it open. Main
// thread only.

#include <string>

#include "engine/routine/Routine.h"
#include "screens/BasePopup.h"

namespace Engine {
class Text;
}

namespace Tessel {

class GUIRating;

class GUIGameOver : public BasePopup {
public:
    static constexpr float kCountStepSeconds = 0.02f;
    static constexpr float kMaxCountSeconds = 2.f;
    // Points counted per second of the count, before the 2 s cap.
    static constexpr float kPointsPerSecond = 1000.f;

    // --- scene settings (labels on this object or below it; the rating popup lives as long) ---
    void SetTexts(Engine::Text* highscoreText, Engine::Text* currentScoreText) {
        m_HighscoreText = highscoreText;
        m_CurrentScoreText = currentScoreText;
    }
    // The popup the rate button shows; the game manager's rating popup.
    void SetRatingPopup(GUIRating* rating) { m_Rating = rating; }
    // The privacy-policy page, e.g. AppSettings::privacyPolicyUrl.
    void SetPrivacyPolicyUrl(std::string url) { m_PrivacyPolicyUrl = std::move(url); }
    // The policy link's caption: when nothing can open the page, it tells the player so, with
    // the address to visit, for kPolicyNoticeSeconds, then reads kPolicyCaption again.
    void SetPolicyCaption(Engine::Text* caption) { m_PolicyCaption = caption; }
    static constexpr const char* kPolicyCaption = "Privacy Policy";
    static constexpr float kPolicyNoticeSeconds = 4.f;
    // What the caption says while the page could not be opened.
    static std::string PolicyNotice(const std::string& url);
    const std::string& privacyPolicyUrl() const { return m_PrivacyPolicyUrl; }

    // Stores the numbers the next Show presents.
    void ConfigureData(int score, int highscore) {
        m_Score = score;
        m_Highscore = highscore;
    }
    int score() const { return m_Score; }
    int highscore() const { return m_Highscore; }

    using BasePopup::Hide;
    using BasePopup::Show;
    // The popup's fade-in; the score label reads "0", the highscore label the highscore, and the
    // event "show_popup_game_over" is logged.
    void Show() override;
    // End of the fade-in: starts the score count, unless Hide came first.
    void OnShown() override;
    // The popup's fade-out; the count stops at once, or never starts if the fade-in still runs.
    void Hide() override;
    bool IsCounting() const;

    // Button operations; each plays the click sound first.
    // Logs "Button_replay", hides, and starts the game manager's replay after game over.
    void Replay();
    // Logs "Button_rank_game_over" and starts the leaderboard's show routine.
    void OpenLeaderboard();
    // Logs "Button_Rate_game_over" and shows the rating popup.
    void OpenRating();
    // Logs "Link_policy_game_over", sets the screen type to POLICY and opens the privacy-policy
    // page; when nothing can open it the screen type goes back to NORMAL and a warning is logged.
    void OpenPolicy();

protected:
    void Release() override;

private:
    Engine::Routine DoCountScore();
    Engine::Routine DoShowPolicyNotice();
    void ShowCount(int value);

    Engine::Text* m_HighscoreText = nullptr;
    Engine::Text* m_CurrentScoreText = nullptr;
    int m_Score = 0;
    int m_Highscore = 0;
    GUIRating* m_Rating = nullptr;
    std::string m_PrivacyPolicyUrl = "https://tessel.invalid/privacy";
    Engine::RoutineHandle m_CountRoutine;
    Engine::Text* m_PolicyCaption = nullptr;
    Engine::RoutineHandle m_NoticeRoutine;
    bool m_HideRequested = false;  // Hide called since the last Show
};

}  // namespace Tessel
