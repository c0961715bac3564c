#pragma once
// Plays an automation script (or the autoplay bot) against the running game, one frame at a
// time, from the application's before-frame hook. Everything it does reaches the game as input
// events: touches, the back key, focus changes.
//
// Each command is one timed routine (`DoWait`, `DoDrag`, `DoPress`, ...) on the runner's own
// scheduler, which Step ticks in the before-frame hook: a command acts in the frame it starts,
// and the next command starts in the frame the last one ends. The runner reads the game after
// the previous frame's update and its events reach the game at the start of the next frame,
// exactly as a player's finger would.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/AutomationTargets.h"
#include "app/automation/Script.h"
#include "engine/app/Application.h"
#include "engine/input/FingerGesture.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"

namespace Tessel {

class ScriptRunner {
public:
    // `targets` is looked up each frame (the game scene may be rebuilt); it may return null
    // while no game is loaded.
    ScriptRunner(std::vector<ScriptCommand> commands, std::function<AutomationTargets*()> targets);

    // Runs `games` whole games with the bot after the script's commands. Call before the first
    // Step.
    void AddAutoPlayGames(int games) { m_GamesToPlay = games; }

    // Called once per frame before the world updates, always with the same application.
    void Step(Engine::Application& app);
    bool Finished() const { return m_Finished; }
    // Empty unless the script could not go on (a button not showing, the game never ready).
    const std::string& Error() const { return m_Error; }
    int DropsMade() const { return m_DropsMade; }
    int GamesFinished() const { return m_GamesFinished; }

    // Longest a command waits for the game to be ready before it gives up: seconds of game time
    // and of frames at 60 fps, both (see Patience).
    static constexpr double kReadyTimeout = 20.0;
    // After a lost game the bot presses this button to play again...
    static constexpr const char* kReplayButton = "gameover_replay";
    // ...or, when none has shown this long, starts the next game as a fresh start does.
    static constexpr double kReplayButtonWait = 8.0;
    // Longest a drag's finger waits over the target for the held piece to catch up.
    static constexpr double kLiftWait = 2.0;
    // A shown ad is closed with this button first (it shows a few seconds after the ad).
    static constexpr const char* kAdCloseButton = "ad_close";
    // Frames from an ad's close tap until the bot looks for a close button again: the tap's
    // release reaches the ad two frames after the tap began, and until then the ad still shows.
    static constexpr uint64_t kAdCloseFrames = 4;

private:
    // The whole run: the commands in order, then the autoplay games.
    Engine::Routine DoScript();

    // One routine per command; each ends in the frame the next command may start.
    Engine::Routine DoWait(float seconds);
    // Until the game takes a drag; fails the script after kReadyTimeout.
    Engine::Routine DoWaitReady(const ScriptCommand& command);
    Engine::Routine DoDrag(const ScriptCommand& command);
    Engine::Routine DoPress(const ScriptCommand& command);
    Engine::Routine DoBack();
    Engine::Routine DoSend(Engine::BackendEvent event);  // touch, focus, key
    Engine::Routine DoScreenshot(const ScriptCommand& command);
    Engine::Routine DoAutoPlay(int drops);

    // The bot. DoBotPlay makes drops, closing shown ads, until the game is lost; with
    // `drops` > 0 it hands back after that many drops or once the end-of-game screens show.
    Engine::Routine DoBotPlay(int drops);
    Engine::Routine DoBotDrop();
    Engine::Routine DoBotGames();
    // From a lost game to the next one's first frame that takes a drag.
    Engine::Routine DoNextGame();
    // The bot's wait for its next frame: a shown ad's close button is tapped first, and a
    // deadline the caller keeps moves on by the ad's time.
    Engine::Routine DoBotFrame(double& deadline);

    // A gesture's events, one a frame; ends in the frame of the last. A finger lifts only once
    // the piece it holds has caught up.
    Engine::Routine DoGesture(Engine::FingerGesture gesture);
    // After a drag's release, until the game takes the next drag or has ended the game. The
    // bot's wait closes shown ads.
    Engine::Routine DoSettleAfterDrop(bool bot);
    Engine::Routine DoFrames(int frames);

    AutomationTargets* Targets() const { return m_Targets(); }
    bool ReadyForDrag() const;
    // The slower of game time and frames at 60 fps (see kReadyTimeout).
    double Patience() const;
    void Pointer(Engine::PointerEvent::Kind kind, Engine::Vec2 at);
    // Ends the run: the app stops, and so does every routine of the script, where it stands.
    void Finish();
    void Fail(const std::string& message);

    std::vector<ScriptCommand> m_Commands;
    std::function<AutomationTargets*()> m_Targets;
    Engine::Application* m_App = nullptr;          // the one Step is called with
    std::optional<Engine::Scheduler> m_Scheduler;  // on the app's clock, made at the first Step
    int m_GamesToPlay = 0;
    int m_GamesFinished = 0;
    int m_DropsMade = 0;
    uint64_t m_NextAdCheckFrame = 0;
    std::string m_Error;
    bool m_Finished = false;
};

}  // namespace Tessel
