#include "app/automation/ScriptRunner.h"

#include <algorithm>

#include <cstdio>

#include <fmt/format.h>

#include "engine/app/ProcessStats.h"
#include "engine/input/FingerGesture.h"
#include "foundation/Logger.h"

namespace Tessel {

using Engine::BackendEvent;
using Engine::PointerEvent;

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands,
                           std::function<AutomationTargets*()> targets)
    : m_Commands(std::move(commands)), m_Targets(std::move(targets)) {}

void ScriptRunner::Pointer(Engine::Application& app, PointerEvent::Kind kind, Engine::Vec2 at) {
    BackendEvent event;
    event.kind = BackendEvent::Kind::Pointer;
    event.pointer = {kind, 0, at};
    app.Inject(event);
}

void ScriptRunner::Fail(Engine::Application& app, const std::string& message) {
    m_Error = message;
    std::fprintf(stderr, "script: %s\n", message.c_str());
    m_Finished = true;
    app.RequestStop();
}

void ScriptRunner::QueueDrag(Engine::Vec2 from, Engine::Vec2 to) {
    const Engine::FingerGesture drag = Engine::FingerGesture::Drag(from, to);
    m_DragEvents.assign(drag.Events().begin(), drag.Events().end());
}

void ScriptRunner::QueueTap(Engine::Vec2 at) {
    const Engine::FingerGesture tap = Engine::FingerGesture::Tap(at);
    m_DragEvents.assign(tap.Events().begin(), tap.Events().end());
}

bool ScriptRunner::StartBotDrop(Engine::Application& app, AutomationTargets& targets) {
    const std::optional<PlannedDrop> drop = targets.ChooseDrop();
    if (!drop)
        return false;
    const auto from = targets.SlotPress(drop->slot);
    const auto to = targets.DragTarget(drop->slot, drop->column, drop->row);
    if (!from || !to)
        return false;
    QueueDrag(*from, *to);
    m_BotDrag = true;
    m_Phase = Phase::Dragging;
    Step(app);  // the press goes out this frame
    return true;
}

void ScriptRunner::Step(Engine::Application& app) {
    if (m_Finished)
        return;
    if (m_BackPending) {
        BackendEvent up;
        up.kind = BackendEvent::Kind::BackKey;
        up.flag = false;
        app.Inject(up);
        m_BackPending = false;
    }
    const double now = app.GetWorld().GetClock().Time();
    const double patience = Patience(app);
    AutomationTargets* targets = m_Targets();

    if (targets != nullptr && CloseShownAd(app, *targets, now))
        return;

    switch (m_Phase) {
        case Phase::Waiting:
            if (now + 1e-4 < m_WaitUntil)
                return;
            m_Phase = Phase::Idle;
            break;
        case Phase::BeforeDrag: {
            if (targets == nullptr || !targets->ReadyForDrag()) {
                if (patience > m_ReadyDeadline)
                    Fail(app, fmt::format("line {}: the game never became ready for a drag",
                                          m_PendingDrag.line));
                return;
            }
            const auto from = targets->SlotPress(m_PendingDrag.slot);
            const auto to =
                targets->DragTarget(m_PendingDrag.slot, m_PendingDrag.column, m_PendingDrag.row);
            if (!from || !to) {
                Fail(app, fmt::format("line {}: tray slot {} holds no piece", m_PendingDrag.line,
                                      m_PendingDrag.slot));
                return;
            }
            QueueDrag(*from, *to);
            m_BotDrag = false;
            m_Phase = Phase::Dragging;
            [[fallthrough]];
        }
        case Phase::Dragging:
            if (!m_DragEvents.empty()) {
                // A finger lifts once the piece it holds has caught up (at a slow time scale the
                // piece needs more frames than the gesture's settle moves give it); it keeps
                // resting on the target meanwhile, and once more after the piece has arrived, so
                // the game measures the piece where it landed.
                if (m_DragEvents.size() == 1 &&
                    m_DragEvents.front().kind == PointerEvent::Kind::Up && targets != nullptr &&
                    patience <= m_LiftDeadline) {
                    const bool arrived = targets->HeldPieceArrived();
                    if (!arrived || !m_RestedAfterArrival) {
                        m_RestedAfterArrival = arrived;
                        Pointer(app, PointerEvent::Kind::Move, m_DragEvents.front().position);
                        return;
                    }
                }
                if (m_DragEvents.size() == 2) {
                    m_LiftDeadline = patience + kLiftWait;
                    m_RestedAfterArrival = true;  // a piece that has kept up needs no extra rest
                }
                const PointerEvent event = m_DragEvents.front();
                m_DragEvents.pop_front();
                Pointer(app, event.kind, event.position);
                if (!m_DragEvents.empty())
                    return;
                if (m_BotDrag && !m_IsPress)
                    ++m_DropsMade;
                if (m_IsPress) {
                    m_IsPress = false;
                    m_Phase = m_PhaseAfterPress;
                    m_PhaseAfterPress = Phase::Idle;
                    return;
                }
                m_Phase = Phase::AfterDrag;
                m_ReadyDeadline = patience + kReadyTimeout;
                // The release reaches the game next frame: until it has, the game still looks
                // ready for a drag it is about to refuse.
                m_SettleFrames = 2;
            }
            return;
        case Phase::AfterDrag:
            if (m_SettleFrames > 0) {
                --m_SettleFrames;
                return;
            }
            if (targets != nullptr &&
                (targets->ReadyForDrag() || targets->GameLost() || targets->EndOfGameShowing())) {
                m_Phase = (m_AutoDropsLeft > 0 || m_GamesToPlay > 0) && m_BotDrag
                              ? Phase::AutoPlaying
                              : Phase::Idle;
                break;
            }
            if (patience > m_ReadyDeadline)
                Fail(app, "the game did not settle after a drop");
            return;
        case Phase::AutoPlaying:
        case Phase::NextGame:
        case Phase::Idle:
            break;
    }

    if (m_Phase == Phase::NextGame && targets != nullptr && !m_ReplayPressed) {
        if (const auto centre = targets->ButtonCentre(kReplayButton)) {
            m_ReplayPressed = true;
            QueueTap(*centre);
            m_BotDrag = false;
            m_IsPress = true;
            m_PhaseAfterPress = Phase::NextGame;
            m_Phase = Phase::Dragging;
            Step(app);
            return;
        }
        if (patience > m_ReplayFallbackAt) {
            m_ReplayPressed = true;
            targets->StartNextGame();
        }
        return;
    }

    if (m_Phase == Phase::NextGame) {
        if (targets != nullptr && targets->NewGameReady()) {
            m_Phase = Phase::AutoPlaying;
        } else {
            if (patience > m_ReadyDeadline)
                Fail(app, "the next game did not start");
            return;
        }
    }

    if (m_Phase == Phase::AutoPlaying) {
        if (targets == nullptr)
            return;
        const bool scriptDrops = m_AutoDropsLeft > 0;
        if (scriptDrops && targets->EndOfGameShowing()) {
            m_AutoDropsLeft = 0;  // fewer drops than asked: the game is over
            m_Phase = Phase::Idle;
        } else if (targets->GameLost()) {
            if (scriptDrops) {
                m_AutoDropsLeft = 0;  // fewer drops than asked: the game is over
                m_Phase = Phase::Idle;
            } else {
                ++m_GamesFinished;
                // Resident memory at each game's end lets a soak run show that nothing piles up.
                Logger::d(fmt::format("autoplay: game {} over after {} drops in all, rss_kb={}",
                                      m_GamesFinished, m_DropsMade, Engine::CurrentRssKilobytes()));
                if (m_GamesFinished >= m_GamesToPlay) {
                    m_GamesToPlay = 0;
                    m_Phase = Phase::Idle;
                } else {
                    // The next game starts from the game-over popup's replay button, pressed like
                    // a finger would; without that button, the way a fresh start does.
                    m_Phase = Phase::NextGame;
                    m_ReplayPressed = false;
                    m_ReplayFallbackAt = patience + kReplayButtonWait;
                    m_ReadyDeadline = patience + kReadyTimeout;
                    return;
                }
            }
        } else if (!targets->ReadyForDrag()) {
            return;
        } else if (scriptDrops || m_GamesToPlay > 0) {
            if (scriptDrops)
                --m_AutoDropsLeft;
            if (!StartBotDrop(app, *targets)) {
                Fail(app, "autoplay: no piece fits, and the game has not ended");
            }
            return;
        }
    }

    if (m_Phase == Phase::Idle)
        NextCommand(app);
}

double ScriptRunner::Patience(Engine::Application& app) {
    // The slower of game time and frames at 60 fps: a fast time scale must not spend a timeout
    // in a few frames, and a slow one must not spend it before the game has had its time.
    const Engine::Clock& clock = app.GetWorld().GetClock();
    return std::min(clock.Time(), static_cast<double>(clock.FrameCount()) / 60.0);
}

bool ScriptRunner::CloseShownAd(Engine::Application& app, AutomationTargets& targets,
                                double /*now*/) {
    // A tap's release reaches the ad two frames after it was sent: until then the ad still
    // shows, and a second tap would land on whatever lies under it.
    if (m_AdCloseCooldown > 0) {
        --m_AdCloseCooldown;
        return false;
    }
    // Only while the bot plays; a script closes its ads itself (press ad_close).
    const bool botPlaying = m_Phase == Phase::AutoPlaying || m_Phase == Phase::NextGame ||
                            (m_Phase == Phase::AfterDrag && m_BotDrag && m_SettleFrames == 0);
    if (!botPlaying)
        return false;
    const auto close = targets.ButtonCentre(kAdCloseButton);
    if (!close)
        return false;
    QueueTap(*close);
    m_AdCloseCooldown = kAdCloseFrames;
    m_IsPress = true;
    m_PhaseAfterPress = m_Phase;
    m_Phase = Phase::Dragging;
    m_ReadyDeadline = Patience(app) + kReadyTimeout;  // the ad's time is not the game's
    Step(app);
    return true;
}

void ScriptRunner::NextCommand(Engine::Application& app) {
    const double now = app.GetWorld().GetClock().Time();
    while (m_Next < m_Commands.size()) {
        const ScriptCommand& command = m_Commands[m_Next++];
        switch (command.kind) {
            case ScriptCommand::Kind::Wait:
                m_Phase = Phase::Waiting;
                m_WaitUntil = now + command.seconds;
                return;
            case ScriptCommand::Kind::Drag:
                m_PendingDrag = command;
                m_Phase = Phase::BeforeDrag;
                m_ReadyDeadline = Patience(app) + kReadyTimeout;
                Step(app);
                return;
            case ScriptCommand::Kind::TouchDown:
                Pointer(app, PointerEvent::Kind::Down, {command.x, command.y});
                return;  // one touch event per frame, as a finger reports them
            case ScriptCommand::Kind::TouchMove:
                Pointer(app, PointerEvent::Kind::Move, {command.x, command.y});
                return;
            case ScriptCommand::Kind::TouchUp:
                Pointer(app, PointerEvent::Kind::Up, {command.x, command.y});
                return;
            case ScriptCommand::Kind::Press: {
                AutomationTargets* targets = m_Targets();
                const auto centre = targets ? targets->ButtonCentre(command.text) : std::nullopt;
                if (!centre) {
                    Fail(app, fmt::format("line {}: no button '{}' is showing", command.line,
                                          command.text));
                    return;
                }
                QueueTap(*centre);
                m_BotDrag = false;
                m_IsPress = true;
                m_Phase = Phase::Dragging;
                Step(app);
                return;
            }
            case ScriptCommand::Kind::FocusLost:
            case ScriptCommand::Kind::FocusGained: {
                BackendEvent event;
                event.kind = BackendEvent::Kind::Focus;
                event.flag = command.kind == ScriptCommand::Kind::FocusGained;
                app.Inject(event);
                return;
            }
            case ScriptCommand::Kind::Back: {
                BackendEvent down;
                down.kind = BackendEvent::Kind::BackKey;
                down.flag = true;
                app.Inject(down);
                m_BackPending = true;
                return;
            }
            case ScriptCommand::Kind::Key: {
                BackendEvent event;
                event.kind = BackendEvent::Kind::Navigate;
                event.navigation = *ScriptNavigationKey(command.text);
                app.Inject(event);
                return;  // one key a frame, as a keyboard reports them
            }
            case ScriptCommand::Kind::Screenshot:
                if (!app.ScreenshotNow(command.text)) {
                    Fail(app, fmt::format("line {}: could not write screenshot {}", command.line,
                                          command.text));
                }
                return;
            case ScriptCommand::Kind::AutoPlay:
                m_AutoDropsLeft = command.count;
                m_Phase = Phase::AutoPlaying;
                return;
            case ScriptCommand::Kind::Quit:
                m_Finished = true;
                app.RequestStop();
                return;
        }
    }
    if (m_GamesToPlay > 0) {
        m_Phase = Phase::AutoPlaying;
        return;
    }
    m_Finished = true;
    app.RequestStop();
}

}  // namespace Tessel
