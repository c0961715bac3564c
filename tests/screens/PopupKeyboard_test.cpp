// The game's own popups played with the keyboard or a gamepad (arrows, Tab, Enter, Escape; the
// d-pad, A and B send the same keys): nothing is selected for a touch player; the first key
// selects the popup's main control and frames it; the keys move only among the popup's
// controls; Enter presses the selection, and Escape goes back where the popup has a way back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/EventSystem.h"
#include "engine/ui/SelectionHighlight.h"
#include "game/GameManager.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIPausePopup.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "sdk/playgames/LeaderboardScreen.h"
#include "sdk/playgames/PlayGamesStandIn.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Engine::NavigationKey;
using Testing::GameSession;

// Installs the service for as long as this object lives and puts null back when it goes. It does
// not own the service, so whoever creates it must keep the service alive longer than this object.
struct InstalledPlayGames {
    explicit InstalledPlayGames(Sdk::PlayGames& service) { Sdk::PlayGames::Install(&service); }
    ~InstalledPlayGames() { Sdk::PlayGames::Install(nullptr); }
};

class PopupKeyboard : public ::testing::Test {
protected:
    PopupKeyboard() : installed(playGames) {}

    // Injects one key and runs one frame, so that the application can act on it before the caller
    // reads the selection.
    void Key(NavigationKey key) {
        Engine::BackendEvent event;
        event.kind = Engine::BackendEvent::Kind::Navigate;
        event.navigation = key;
        game.App().Inject(event);
        game.RunFrames(1);
    }
    // Sends the back key down and up with a frame after each, so the press and the release do not
    // fall into the same frame.
    void Escape() {
        game.InjectBackKey(true);
        game.RunFrames(1);
        game.InjectBackKey(false);
        game.RunFrames(1);
    }
    Engine::Selectable* Selected() { return game.Buttons().currentSelected(); }
    // The placeholder lets callers compare names without a null check, and makes a missing
    // selection readable in a failure message.
    std::string SelectedName() {
        return Selected() != nullptr ? Selected()->GetGameObject().Name() : "(none)";
    }
    // Climbs the parents from the control itself, so the root counts as being under itself. The
    // comparison is by address, so another object with the same name does not match.
    static bool Under(const Engine::Selectable& s, const Engine::GameObject& root) {
        for (const Engine::Transform* at = &s.GetTransform(); at != nullptr; at = at->Parent())
            if (at == &root.GetTransform())
                return true;
        return false;
    }
    // The popup under `root`: no selection yet; the first key selects `first`, framed; Tab and
    // the arrows stay among its controls; Tab reaches `press`, and Enter presses it.
    void ExpectKeysWork(const Engine::GameObject& root, const std::string& first,
                        const std::string& press) {
        // Callers have to clear the selection first, because a tap or an earlier Enter may have
        // left one behind.
        EXPECT_EQ(Selected(), nullptr) << "a touch player sees no selection";
        Key(NavigationKey::Down);
        EXPECT_EQ(SelectedName(), first);
        bool framed = false;
        game.World().ForEachComponent<Engine::SelectionHighlight>(
            [&framed](Engine::SelectionHighlight& h) { framed = framed || h.IsShowing(); });
        EXPECT_TRUE(framed) << "the selection is not framed";
        for (NavigationKey key :
             {NavigationKey::Up, NavigationKey::Down, NavigationKey::Left, NavigationKey::Right,
              NavigationKey::Next, NavigationKey::Next, NavigationKey::Next,
              NavigationKey::Previous, NavigationKey::Next}) {
            Key(key);
            // Asserted rather than expected, because the next line dereferences the selection.
            ASSERT_NE(Selected(), nullptr);
            EXPECT_TRUE(Under(*Selected(), root))
                << SelectedName() << " is outside the popup " << root.Name();
        }
        // Tab is pressed only until the wanted control is selected, and not at all if the walk
        // above ended on it. The limit of 12 turns an unreachable control into a failure below
        // instead of an endless loop.
        for (int i = 0; i < 12 && SelectedName() != press; ++i)
            Key(NavigationKey::Next);
        // Stops here if Tab did not reach the control, so Enter does not press a different one.
        ASSERT_EQ(SelectedName(), press);
        // Only one frame follows the key, so callers run more frames before they check what the
        // press did.
        Key(NavigationKey::Submit);
    }

    Sdk::PlayGamesStandIn playGames;  // outlives the game's world
    InstalledPlayGames installed;
    GameSession game;
};

TEST_F(PopupKeyboard, PauseRatingGameOverLeaderboardAndQuitTakeTheKeys) {
    ASSERT_TRUE(game.StartPlaying());
    GameManager& manager = game.Game();

    {
        SCOPED_TRACE("pause popup: Enter on resume, then Escape on the next showing");
        game.Tap("pause");
        game.RunFrames(20);
        game.Buttons().SetSelected(nullptr);  // the tap left nothing a keyboard chose
        ExpectKeysWork(manager.pausePopup()->GetGameObject(), "resume", "resume");
        game.RunFrames(20);
        EXPECT_FALSE(manager.pausePopup()->IsShown());
        // Enter closed the popup, so it has to be opened again before Escape can be tried on it.
        game.Tap("pause");
        game.RunFrames(20);
        Escape();
        game.RunFrames(20);
        EXPECT_FALSE(manager.pausePopup()->IsShown()) << "Escape resumes";
    }

    game.SetUpOneDropFromLosing();
    game.MakeTheLosingDrop();
    // Waits for the phase and not for a fixed time, since a first loss is a record and its
    // celebration comes before the popup.
    ASSERT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::GameOver; }));
    game.RunFrames(30);
    {
        SCOPED_TRACE("rating popup over the game over: Enter on later");
        game.Tap("rate");
        game.RunFrames(20);
        game.Buttons().SetSelected(nullptr);
        // Here the two names differ: the first key must select rate_now, and Tab must then move on
        // to remind_later.
        ExpectKeysWork(manager.rating()->GetGameObject(), "rate_now", "remind_later");
        game.RunFrames(20);
        EXPECT_FALSE(manager.rating()->IsShown());
    }
    {
        SCOPED_TRACE("leaderboard from the game over's keys, closed with Escape");
        game.Buttons().SetSelected(nullptr);
        ExpectKeysWork(manager.guiGameOver()->GetGameObject(), "gameover_replay", "leaderboard");
        ASSERT_TRUE(game.RunUntil([&] { return playGames.Screen() != nullptr; }, 30));
        game.RunFrames(5);
        Key(NavigationKey::Down);
        EXPECT_EQ(SelectedName(), Sdk::LeaderboardScreen::kCloseButtonName)
            << "the keys moved to the leaderboard";
        Escape();
        game.RunFrames(5);
        EXPECT_EQ(playGames.Screen(), nullptr);
    }
    {
        SCOPED_TRACE("quit popup: Escape answers no");
        GUIQuit& quit = *game.World().FindComponent<GUIQuit>();
        quit.Show();
        game.RunFrames(90);
        game.Buttons().SetSelected(nullptr);
        // With nothing selected, the first Right only selects the main control, quit_no. The
        // second one moves, to quit_yes, so Escape is tried while yes is selected.
        Key(NavigationKey::Right);
        EXPECT_EQ(SelectedName(), "quit_no");
        Key(NavigationKey::Right);
        EXPECT_EQ(SelectedName(), "quit_yes");
        Escape();
        game.RunFrames(90);
        EXPECT_FALSE(quit.IsShown()) << "Escape answers no";
        EXPECT_FALSE(game.Backend().QuitRequested()) << "and does not quit";
    }
    {
        SCOPED_TRACE("game over: Enter on replay");
        // The popups opened above the game over are closed by now, so with the selection cleared
        // the first key must land on replay again.
        game.Buttons().SetSelected(nullptr);
        game.RunFrames(5);
        Key(NavigationKey::Down);
        EXPECT_EQ(SelectedName(), "gameover_replay");
        Key(NavigationKey::Submit);
        EXPECT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::Playing; }));
    }
}

}  // namespace
}  // namespace Tessel
