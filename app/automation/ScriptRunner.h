#pragma once
// Plays an automation script (or the autoplay bot) against the running game, one frame at a
// time, from the application's before-frame hook. Everything it does reaches the game as input
// events: touches, the back key, focus changes.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/AutomationTargets.h"
#include "app/automation/Script.h"
#include "engine/app/Application.h"

namespace Tessel {

class ScriptRunner {
public:
    struct AutoPlayGoal {
        int games = 0;  // 0: no autoplay run; the script alone drives the game
    };

    // `targets` is looked up each frame (the game scene may be rebuilt); it may return null
    // while no game is loaded.
    ScriptRunner(std::vector<ScriptCommand> commands, std::function<AutomationTargets*()> targets);

    // Runs `games` whole games with the bot after the script's commands.
    void AddAutoPlayGames(int games) { m_GamesToPlay = games; }

    // Called once per frame before the world updates.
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
    // Frames after an ad's close tap before the bot looks for a close button again.
    static constexpr int kAdCloseFrames = 4;

private:
    enum class Phase { Idle, Waiting, BeforeDrag, Dragging, AfterDrag, AutoPlaying, NextGame };

    void NextCommand(Engine::Application& app);
    static double Patience(Engine::Application& app);
    // A drag and a tap as Engine::FingerGesture builds them, sent one event per frame.
    void QueueDrag(Engine::Vec2 from, Engine::Vec2 to);
    void QueueTap(Engine::Vec2 at);
    void Pointer(Engine::Application& app, Engine::PointerEvent::Kind kind, Engine::Vec2 at);
    void Fail(Engine::Application& app, const std::string& message);
    bool StartBotDrop(Engine::Application& app, AutomationTargets& targets);
    // Taps a shown ad's close button while the bot plays; true when it did.
    bool CloseShownAd(Engine::Application& app, AutomationTargets& targets, double now);

    std::vector<ScriptCommand> m_Commands;
    size_t m_Next = 0;
    std::function<AutomationTargets*()> m_Targets;
    Phase m_Phase = Phase::Idle;
    double m_WaitUntil = 0.0;
    double m_ReadyDeadline = 0.0;
    std::deque<Engine::PointerEvent> m_DragEvents;
    int m_AutoDropsLeft = 0;
    int m_GamesToPlay = 0;
    int m_GamesFinished = 0;
    int m_DropsMade = 0;
    bool m_BackPending = false;
    std::string m_Error;
    ScriptCommand m_PendingDrag;
    bool m_BotDrag = false;
    bool m_IsPress = false;
    int m_SettleFrames = 0;
    Phase m_PhaseAfterPress = Phase::Idle;
    bool m_ReplayPressed = false;
    double m_ReplayFallbackAt = 0.0;
    double m_LiftDeadline = 0.0;
    bool m_RestedAfterArrival = false;
    int m_AdCloseCooldown = 0;
    bool m_Finished = false;
};

}  // namespace Tessel
