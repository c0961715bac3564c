#pragma once
// The real game on the headless backend with the end-of-game screens in it: the scene's own when
// the scene builds them, else built here and configured as the game manager would. Tests drive
// the screens through their operations and through touches on the UI event system, and read the
// events the analytics stand-in received, the clips the audio device played and the addresses
// the backend was asked to open. Preferences live in memory and start empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Scenes.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "screens/EndOfGameScreens.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "services/LogEvents.h"

namespace Tessel::Testing {

class EndOfGameSession {
public:
    static constexpr int kFrameCap = 1200;
    // After play begins, long enough for the start-up's last fade to clear the screen.
    static constexpr int kSettleFrames = 30;

    explicit EndOfGameSession(Engine::HeadlessBackend::Options options = {})
        : m_PreviousRoot(Engine::Resources::Root()), m_Backend(options) {
        Engine::Resources::SetRoot(TESSEL_SOURCE_DIR "/resources");
        PrefsUtils::Detach();
        PrefsUtils::DeleteAll();
        // A returning player: no tutorial step, a plain board.
        PrefsUtils::SetBool(Consts::PREFS_SHOWN_TUTORIAL, true);
        Sdk::FirebaseAnalytics::Install(&m_Analytics);
        LogEvents::SetFirebaseReadyCheck([] { return true; });
        m_App = std::make_unique<Engine::Application>(m_Backend, Engine::Application::Options{});
        RegisterScenes(m_App->GetWorld());
        m_App->GetWorld().LoadScene(kBootSceneName);
        EXPECT_TRUE(RunUntil([] {
            return GameManager::s_InstanceExists() &&
                   GameManager::Instance()->State() == GameState::Playing;
        })) << "the game never started playing";
        RunFrames(kSettleFrames);
        FindOrBuildScreens();
        // As after a lost game: the tray takes no touches, so presses reach only the UI.
        GameManager::Instance()->playerInput()->EnableTouch(false);
        TakeEvents();
        TakeSounds();
    }

    ~EndOfGameSession() {
        m_App.reset();
        LogEvents::SetFirebaseReadyCheck(nullptr);
        Sdk::FirebaseAnalytics::Install(nullptr);
        PrefsUtils::DeleteAll();
        Engine::Resources::SetRoot(m_PreviousRoot);
    }

    EndOfGameSession(const EndOfGameSession&) = delete;
    EndOfGameSession& operator=(const EndOfGameSession&) = delete;

    Engine::World& World() { return m_App->GetWorld(); }
    Engine::HeadlessBackend& Backend() { return m_Backend; }
    GameManager& Game() { return *GameManager::Instance(); }
    const EndOfGameScreens& Screens() const { return m_Screens; }
    GUIGameOver& GameOver() { return *m_Screens.gameOver; }
    GUIRating& Rating() { return *m_Screens.rating; }
    GUIHighscore& Highscore() { return *m_Screens.highscore; }
    GUIQuit& Quit() { return *m_Screens.quit; }
    GUIThanks& Thanks() { return *m_Screens.thanks; }

    // --- frames ----------------------------------------------------------------------------------
    void RunFrame() { m_App->RunFrame(); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            m_App->RunFrame();
    }
    template <class Done>
    bool RunUntil(Done done, int maxFrames = kFrameCap) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            m_App->RunFrame();
        }
        return done();
    }

    // --- touches ---------------------------------------------------------------------------------
    // Centre on screen (render pixels, y down) of the drawn button object called `name`.
    std::optional<Engine::Vec2> ButtonCentre(std::string_view name) {
        std::optional<Engine::Vec2> centre;
        Engine::CanvasWalker walker;
        walker.Walk(World(), [&](const Engine::UiElement& element) {
            if (element.object->Name() == name &&
                element.object->GetComponent<Engine::Button>() != nullptr)
                centre = element.toScreen.Apply(element.rect.Center());
        });
        return centre;
    }
    // A finger down and up on the button's centre, one frame each, through the backend's events.
    void Press(std::string_view name) {
        const std::optional<Engine::Vec2> at = ButtonCentre(name);
        ASSERT_TRUE(at.has_value()) << "no button \"" << name << "\" is drawn";
        Touch(Engine::PointerEvent::Kind::Down, *at);
        Touch(Engine::PointerEvent::Kind::Up, *at);
    }
    void Touch(Engine::PointerEvent::Kind kind, Engine::Vec2 at) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Pointer;
        event.pointer = {kind, 0, at};
        m_App->Inject(event);
        m_App->RunFrame();
    }
    Engine::EventSystem& Events() { return *World().FindComponent<Engine::EventSystem>(); }

    // --- what the game did -----------------------------------------------------------------------
    // Usage events sent since the last call.
    std::vector<std::string> TakeEvents() { return m_Analytics.Recorder().TakeNames(); }
    // File names of the clips started since the last call ("spin.wav", ...).
    std::vector<std::string> TakeSounds() {
        return static_cast<Engine::NullAudioDevice&>(m_Backend.Audio()).TakePlayedFiles();
    }

private:
    void FindOrBuildScreens() {
        Engine::World& world = World();
        m_Screens.gameOver = world.FindComponent<GUIGameOver>();
        m_Screens.rating = world.FindComponent<GUIRating>();
        m_Screens.highscore = world.FindComponent<GUIHighscore>();
        m_Screens.quit = world.FindComponent<GUIQuit>();
        m_Screens.thanks = world.FindComponent<GUIThanks>();
        if (m_Screens.gameOver != nullptr && m_Screens.quit != nullptr)
            return;  // the scene has them, configured at start-up
        m_Screens = BuildEndOfGameScreens(world, nullptr, AppSettings::LoadFromResources());
        m_Screens.gameOver->Configure();
        m_Screens.rating->Configure();
    }

    std::string m_PreviousRoot;
    Engine::HeadlessBackend m_Backend;
    Sdk::FirebaseAnalyticsStandIn m_Analytics;
    std::unique_ptr<Engine::Application> m_App;
    EndOfGameScreens m_Screens;
};

// The object at `path` (child names, one per level) below `root`; fails the test when missing.
inline Engine::GameObject& Descendant(Engine::Component& root,
                                      std::initializer_list<std::string_view> path) {
    Engine::Transform* node = &root.GetGameObject().GetTransform();
    for (std::string_view name : path) {
        Engine::Transform* child = node->Find(name);
        EXPECT_NE(child, nullptr) << "no child \"" << name << "\" under "
                                  << node->GetGameObject().Name();
        if (child == nullptr)
            return root.GetGameObject();
        node = child;
    }
    return node->GetGameObject();
}

inline int Occurrences(const std::vector<std::string>& list, std::string_view item) {
    int count = 0;
    for (const std::string& entry : list)
        count += entry == item ? 1 : 0;
    return count;
}

}  // namespace Tessel::Testing
