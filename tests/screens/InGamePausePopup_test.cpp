// The menu bar and pause popup in the running game, pressed the way a player presses them: a
// finger down and up at the centre of each button's rectangle on screen, through the headless
// backend, the input and the event system. Checks what each button stores, plays, logs and asks
// of the game manager.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "app/automation/GameTargets.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Consts.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/ScoreController.h"
#include "screens/GUILoading.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIToggle.h"
#include "screens/GUITransition.h"
#include "screens/InGameScreens.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"

using namespace Tessel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kFadeFrames = 12;  // 0.2 s
constexpr int kFrameCap = 1200;

// The game from its first scene on the headless backend with an in-memory store, Firebase
// reported ready and its analytics recorded; the menu bar and pause popup are the scene's own
// when it builds them, otherwise built here and configured as the game manager does.
class InGamePausePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_PreviousRoot = Engine::Resources::Root();
        Engine::Resources::SetRoot(TESSEL_SOURCE_DIR "/resources");
        m_Store.OpenInMemory();
        PrefsUtils::Attach(&m_Store);
        LogEvents::SetFirebaseReadyCheck([] { return true; });
        Sdk::FirebaseAnalytics::Install(&m_Analytics);
        m_App = std::make_unique<Engine::Application>(m_Backend, Engine::Application::Options{});
        RegisterScenes(World());
        World().LoadScene(kBootSceneName);
        GameTargets targets(World());
        ASSERT_TRUE(RunUntil([&targets] { return targets.ReadyForDrag(); }));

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
        m_Analytics.Recorder().ClearEvents();
        TakeSounds();
    }
    void TearDown() override {
        m_App.reset();
        Sdk::FirebaseAnalytics::Install(nullptr);
        LogEvents::SetFirebaseReadyCheck(nullptr);
        PrefsUtils::Detach();
        m_Store.Close();
        Engine::Resources::SetRoot(m_PreviousRoot);
    }

    Engine::World& World() { return m_App->GetWorld(); }
    GameManager& Game() { return *GameManager::Instance(); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            m_App->RunFrame();
    }
    template <class Done>
    bool RunUntil(Done done) {
        for (int i = 0; i < kFrameCap && !done(); ++i)
            m_App->RunFrame();
        return done();
    }

    // The centre of the named button on screen, in render pixels (y down).
    Engine::Vec2 CentreOf(const char* name) {
        Engine::GameObject* object = World().FindObject(name);
        EXPECT_NE(object, nullptr) << "no object named " << name;
        if (object == nullptr)
            return {};
        const auto* rect = object->GetComponent<Engine::RectTransform>();
        const Engine::Canvas* canvas = nullptr;
        for (const Engine::Transform* node = &object->GetTransform(); node != nullptr;
             node = node->Parent()) {
            if (const auto* found = node->GetGameObject().GetComponent<Engine::Canvas>())
                canvas = found;
        }
        return canvas->CanvasToScreen().Apply(rect->CanvasRect().Center());
    }
    void Pointer(Engine::PointerEvent::Kind kind, Engine::Vec2 at) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Pointer;
        event.pointer = {kind, 0, at};
        m_App->Inject(event);
        m_App->RunFrame();
    }
    void Tap(const char* name) {
        const Engine::Vec2 at = CentreOf(name);
        Pointer(Engine::PointerEvent::Kind::Down, at);
        Pointer(Engine::PointerEvent::Kind::Up, at);
    }
    std::vector<std::string> TakeEvents() { return m_Analytics.Recorder().TakeNames(); }
    std::vector<std::string> TakeSounds() {
        return static_cast<Engine::NullAudioDevice&>(m_Backend.Audio()).TakePlayedFiles();
    }
    bool PopupShown() const {
        return popup->canvas()->Enabled() && popup->containerCanvasGroup()->alpha() == 1.f;
    }

    GUIMenu* menu = nullptr;
    GUIPausePopup* popup = nullptr;

private:
    std::string m_PreviousRoot;
    PrefsStore m_Store;
    Sdk::FirebaseAnalyticsStandIn m_Analytics;
    Engine::HeadlessBackend m_Backend;
    std::unique_ptr<Engine::Application> m_App;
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
    };
    const Press presses[] = {
        {"music", 1, 1, "On", "ON"},
        {"music", 1, 0, "On", "OFF"},
        {"sound", 0, 0, "OFF", "OFF"},
        {"sound", 1, 0, "ON", "OFF"},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        Tap(press.button);
        RunFrames(kFadeFrames);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1), press.soundSwitch);
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_MUSIC_SWITCH, 1), press.musicSwitch);
        EXPECT_EQ(popup->soundToggle()->infoText()->text(), press.soundText);
        EXPECT_EQ(popup->musicToggle()->infoText()->text(), press.musicText);
        EXPECT_THAT(TakeSounds(), IsEmpty()) << "switches play no click";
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
