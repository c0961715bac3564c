#pragma once
// The menu bar over the board: the current score, the best score and the pause button. The
// score controller pushes both numbers through UpdateScore after every change it shows; the
// pause button calls PressedPause.
//
// Call order: the scene builder sets the labels and the pause popup (the canvas is the one on
// this object unless set), the game manager calls Configure and Hide at start-up and Show when
// play begins. Main thread only.

#include "foundation/BaseBehaviour.h"

namespace Engine {
class Canvas;
class Text;
}  // namespace Engine

namespace Tessel {

class GUIPausePopup;

class GUIMenu : public BaseBehaviour {
public:
    static constexpr const char* kPauseEvent = "Button_pause";
    // The bar's height at the top of the safe area, in canvas units.
    static constexpr float kBarHeight = 140.f;

    // --- scene settings: labels on this object or below it --------------------------------------
    void SetHighscoreText(Engine::Text* text) { m_HighscoreText = text; }
    void SetScoreText(Engine::Text* text) { m_ScoreText = text; }
    void SetCanvas(Engine::Canvas* canvas) { m_Canvas = canvas; }
    // The popup the pause button shows; it must outlive this bar or be cleared first.
    void SetPausePopup(GUIPausePopup* popup) { m_PausePopup = popup; }

    // Binds the canvas (the one on this object when not set).
    void Configure();
    // Enable / disable the bar's canvas.
    void Show();
    void Hide();
    // Writes both numbers as decimal integers.
    void UpdateScore(int score, int highscore);
    // The pause button: click sound, the "Button_pause" event, then the pause popup.
    void PressedPause();

    Engine::Canvas* canvas() const { return m_Canvas; }
    Engine::Text* scoreText() const { return m_ScoreText; }
    Engine::Text* highscoreText() const { return m_HighscoreText; }

protected:
    void Release() override;

private:
    Engine::Text* m_HighscoreText = nullptr;
    Engine::Text* m_ScoreText = nullptr;
    Engine::Canvas* m_Canvas = nullptr;
    GUIPausePopup* m_PausePopup = nullptr;
};

}  // namespace Tessel
