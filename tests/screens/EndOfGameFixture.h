#pragma once
// The real game with the end-of-game screens in it: the scene's own when the scene builds them,
// else built here and configured as the game manager would. Tests drive the screens through their
// operations and through touches on the UI event system, and read the events the analytics
// stand-in received, the clips the audio device played and the addresses the backend was asked
// to open. Preferences live in memory and start empty.

#include <initializer_list>
#include <string_view>

#include <gtest/gtest.h>

#include "screens/AppSettings.h"
#include "screens/EndOfGameScreens.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHighscore.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/GUIThanks.h"
#include "tests/support/GameSession.h"

namespace Tessel::Testing {

// A returning player's game, playing, with the end-of-game screens at hand and the tray taking
// no touches (as after a lost game), so presses reach only the UI.
class EndOfGameSession : public GameSession {
public:
    // After play begins, long enough for the start-up's last fade to clear the screen.
    static constexpr int kSettleFrames = 30;

    explicit EndOfGameSession(Engine::HeadlessBackend::Options backend = {})
        : GameSession(SessionOptions{.recordAnalytics = true, .backend = backend}) {
        EXPECT_TRUE(RunUntil([] {
            return GameManager::s_InstanceExists() &&
                   GameManager::Instance()->State() == GameState::Playing;
        })) << "the game never started playing";
        RunFrames(kSettleFrames);
        FindOrBuildScreens();
        Input().EnableTouch(false);
        TakeEvents();
        TakeSounds();
    }

    const EndOfGameScreens& Screens() const { return m_Screens; }
    GUIGameOver& GameOver() { return *m_Screens.gameOver; }
    GUIRating& Rating() { return *m_Screens.rating; }
    GUIHighscore& Highscore() { return *m_Screens.highscore; }
    GUIQuit& Quit() { return *m_Screens.quit; }
    GUIThanks& Thanks() { return *m_Screens.thanks; }
    Engine::EventSystem& Events() { return Buttons(); }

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

}  // namespace Tessel::Testing
