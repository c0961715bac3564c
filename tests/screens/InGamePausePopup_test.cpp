// The menu bar and pause popup in the running game, pressed the way a player presses them: a
// finger down and up at the centre of each button's rectangle on screen, through the headless
// backend, the input and the event system. Checks what each button stores, plays, logs and asks
// of the game manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/ScoreController.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIToggle.h"
#include "screens/GUITransition.h"
#include "screens/InGameScreens.h"
#include "tests/support/GameSession.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kFadeFrames = 12;  // 0.2 s

// The game from its first scene with an in-memory store, Firebase reported ready and its
// analytics recorded; the menu bar and pause popup are the scene's own when it builds them,
// otherwise built here and configured as the game manager does.
class InGamePausePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Session = std::make_unique<Testing::GameSession>(
            Testing::SessionOptions{.recordAnalytics = true});
        ASSERT_TRUE(m_Session->StartPlaying());

        menu = World().FindComponent<GUIMenu>();
        popup = World().FindComponent<GUIPausePopup>();
        if (menu == nullptr || popup == nullptr) {
            const InGameScreens screens = BuildInGameScreens(World(), nullptr);
            menu = screens.menu;
            popup = screens.pausePopup;
            // What the start-up does with them by the time play begins.
            menu->Configure();
            popup->Configure();
            screens.transition->Configure();
            screens.loading->Hide();
            Game().scoreController()->SetScoreChangedListener(
                [this](int score, int highscore) { menu->UpdateScore(score, highscore); });
        }
        // Play begins while the start-up's fade back is still running; it takes touches once
        // the shade is gone.
        const GUITransition* transition = World().FindComponent<GUITransition>();
        ASSERT_NE(transition, nullptr);
        ASSERT_TRUE(RunUntil([transition] { return !transition->shadowImage()->Enabled(); }));
        TakeEvents();
        TakeSounds();
    }
    void TearDown() override { m_Session.reset(); }

    Engine::World& World() { return m_Session->World(); }
    GameManager& Game() { return m_Session->Game(); }
    void RunFrames(int frames) { m_Session->RunFrames(frames); }
    template <class Done>
    bool RunUntil(Done done) {
        return m_Session->RunUntil(done);
    }
    void Tap(const char* name) { m_Session->Tap(name); }
    std::vector<std::string> TakeEvents() { return m_Session->TakeEvents(); }
    std::vector<std::string> TakeSounds() { return m_Session->TakeSounds(); }
    bool PopupShown() const {
        return popup->canvas()->Enabled() && popup->containerCanvasGroup()->alpha() == 1.f;
    }

    GUIMenu* menu = nullptr;
    GUIPausePopup* popup = nullptr;

private:
    std::unique_ptr<Testing::GameSession> m_Session;
};

TEST_F(InGamePausePopupTest, PauseOpensThePopupAndTheSwitchesFlipTheStoredSettingsSilently) {
    PrefsUtils::SetInt(Consts::PREFS_MUSIC_SWITCH, 0);
    Tap("pause");
    EXPECT_THAT(TakeEvents(), ElementsAre("Button_pause"));
    EXPECT_THAT(TakeSounds(), ElementsAre("click.wav"));
    RunFrames(kFadeFrames);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(popup->soundToggle()->infoText()->text(), "On");
    EXPECT_EQ(popup->musicToggle()->infoText()->text(), "OFF");

    // The stored switches (absent reads as on) after each press.
    struct Press {
        const char* button;
        int soundSwitch;
        int musicSwitch;
        const char* soundText;
        const char* musicText;
        std::vector<std::string> started;  // no click; music on starts the music at once
    };
    const Press presses[] = {
        {"music", 1, 1, "On", "ON", {"music_loop.ogg"}},
        {"music", 1, 0, "On", "OFF", {}},
        {"sound", 0, 0, "OFF", "OFF", {}},
        {"sound", 1, 0, "ON", "OFF", {}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        Tap(press.button);
        RunFrames(kFadeFrames);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1), press.soundSwitch);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_MUSIC_SWITCH, 1), press.musicSwitch);
        EXPECT_EQ(popup->soundToggle()->infoText()->text(), press.soundText);
        EXPECT_EQ(popup->musicToggle()->infoText()->text(), press.musicText);
        EXPECT_EQ(TakeSounds(), press.started) << "switches play no click";
        EXPECT_THAT(TakeEvents(), IsEmpty()) << "switches log no event";
    }
    const Engine::Vec2 knot = popup->soundToggle()->knotRectTrans()->anchoredPosition();
    EXPECT_FLOAT_EQ(knot.x, popup->soundToggle()->OnKnotX());

    Tap("resume");
    EXPECT_THAT(TakeSounds(), ElementsAre("click.wav"));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    RunFrames(kFadeFrames);
    EXPECT_FALSE(popup->canvas()->Enabled());
    EXPECT_EQ(Game().State(), GameState::Playing);
}

TEST_F(InGamePausePopupTest, ReplayHidesThePopupAndTheGameManagerStartsANewGame) {
    Game().scoreController()->AddScore(37);
    EXPECT_EQ(menu->scoreText()->text(), "37");
    Tap("pause");
    RunFrames(kFadeFrames);
    ASSERT_TRUE(PopupShown());
    TakeSounds();
    TakeEvents();

    Tap("replay");
    EXPECT_THAT(TakeEvents(), ElementsAre("Button_reset_game"));
    EXPECT_THAT(TakeSounds(), testing::Contains("click.wav"));
    EXPECT_EQ(Game().State(), GameState::Replaying);
    RunFrames(kFadeFrames);
    EXPECT_FALSE(popup->canvas()->Enabled());
    ASSERT_TRUE(RunUntil([this] { return Game().State() == GameState::Playing; }));
    EXPECT_EQ(Game().scoreController()->currentScore(), 0);
    EXPECT_EQ(menu->scoreText()->text(), "0");
    EXPECT_EQ(menu->highscoreText()->text(), std::to_string(Game().scoreController()->highScore()));
}

}  // namespace
