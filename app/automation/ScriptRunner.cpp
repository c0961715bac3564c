#include "app/automation/ScriptRunner.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "engine/app/ProcessStats.h"
#include "engine/core/EchoText.h"
#include "engine/routine/Waits.h"
#include "foundation/Logger.h"

namespace Tessel {

using Engine::BackendEvent;
using Engine::FingerGesture;
using Engine::NextFrame;
using Engine::PointerEvent;
using Engine::Routine;

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands,
                           std::function<AutomationTargets*()> targets)
    : m_Commands(std::move(commands)), m_Targets(std::move(targets)) {}

void ScriptRunner::Step(Engine::Application& app) {
    if (m_Finished)
        return;
    if (!m_Scheduler) {
        m_App = &app;
        m_Scheduler.emplace(app.GetWorld().GetClock());
        m_Scheduler->Start(DoScript(), this);  // the first command acts in this frame
        return;
    }
    m_Scheduler->Tick();
}

Routine ScriptRunner::DoScript() {
    for (const ScriptCommand& command : m_Commands) {
        switch (command.kind) {
            case ScriptCommand::Kind::Wait:
                co_await DoWait(command.seconds);
                break;
            case ScriptCommand::Kind::WaitReady:
                co_await DoWaitReady(command);
                break;
            case ScriptCommand::Kind::Drag:
                co_await DoDrag(command);
                break;
            case ScriptCommand::Kind::TouchDown:
            case ScriptCommand::Kind::TouchMove:
            case ScriptCommand::Kind::TouchUp: {
                const PointerEvent::Kind kind =
                    command.kind == ScriptCommand::Kind::TouchDown   ? PointerEvent::Kind::Down
                    : command.kind == ScriptCommand::Kind::TouchMove ? PointerEvent::Kind::Move
                                                                     : PointerEvent::Kind::Up;
                BackendEvent event;
                event.kind = BackendEvent::Kind::Pointer;
                event.pointer = {kind, 0, {command.x, command.y}};
                co_await DoSend(event);
                break;
            }
            case ScriptCommand::Kind::Press:
                co_await DoPress(command);
                break;
            case ScriptCommand::Kind::FocusLost:
            case ScriptCommand::Kind::FocusGained: {
                BackendEvent event;
                event.kind = BackendEvent::Kind::Focus;
                event.flag = command.kind == ScriptCommand::Kind::FocusGained;
                co_await DoSend(event);
                break;
            }
            case ScriptCommand::Kind::Back:
                co_await DoBack();
                break;
            case ScriptCommand::Kind::Key: {
                BackendEvent event;
                event.kind = BackendEvent::Kind::Navigate;
                event.navigation = *ScriptNavigationKey(command.text);
                co_await DoSend(event);
                break;
            }
            case ScriptCommand::Kind::Resize:
                if (!m_App->GetBackend().ResizeScreen({command.width, command.height},
                                                      command.safeArea)) {
                    Fail(fmt::format("line {}: the {} backend's screen cannot be resized",
                                     command.line, m_App->GetBackend().Name()));
                    co_return;
                }
                co_await NextFrame();
                break;
            case ScriptCommand::Kind::Screenshot:
                co_await DoScreenshot(command);
                break;
            case ScriptCommand::Kind::AutoPlay:
                co_await DoAutoPlay(command.count);
                break;
            case ScriptCommand::Kind::StatsReset:
                m_App->RestartStats();  // this frame is the first one counted
                break;
            case ScriptCommand::Kind::Quit:
                Finish();
                co_return;
        }
    }
    if (m_GamesToPlay > 0)
        co_await DoBotGames();
    Finish();
}

// --- the commands ------------------------------------------------------------------------------

Routine ScriptRunner::DoWait(float seconds) {
    // Even a wait of nothing lets one frame pass, so `wait 0` separates two commands.
    if (seconds > 0.f) {
        co_await Engine::WaitSeconds(seconds);
    } else {
        co_await NextFrame();
    }
}

Routine ScriptRunner::DoWaitReady(const ScriptCommand& command) {
    const double deadline = Patience() + kReadyTimeout;
    co_await Engine::WaitUntil([&] { return ReadyForDrag() || Patience() > deadline; });
    if (!ReadyForDrag())
        Fail(fmt::format("line {}: the game never became ready for a drag", command.line));
}

Routine ScriptRunner::DoDrag(const ScriptCommand& command) {
    co_await DoWaitReady(command);
    if (m_Finished)
        co_return;
    AutomationTargets& targets = *Targets();
    const auto from = targets.SlotPress(command.slot);
    const auto to = targets.DragTarget(command.slot, command.column, command.row);
    if (!from || !to) {
        Fail(fmt::format("line {}: tray slot {} holds no piece", command.line, command.slot));
        co_return;
    }
    co_await DoGesture(FingerGesture::Drag(*from, *to));
    co_await DoSettleAfterDrop(/*bot=*/false);
}

Routine ScriptRunner::DoPress(const ScriptCommand& command) {
    AutomationTargets* targets = Targets();
    const auto centre = targets ? targets->ButtonCentre(command.text) : std::nullopt;
    if (!centre) {
        Fail(fmt::format("line {}: no button '{}' is showing", command.line,
                         Engine::EchoText(command.text)));
        co_return;
    }
    co_await DoGesture(FingerGesture::Tap(*centre));
    co_await NextFrame();
}

Routine ScriptRunner::DoBack() {
    BackendEvent key;
    key.kind = BackendEvent::Kind::BackKey;
    key.flag = true;
    m_App->Inject(key);
    co_await NextFrame();
    key.flag = false;
    m_App->Inject(key);  // the next command follows in this frame
}

Routine ScriptRunner::DoSend(BackendEvent event) {
    m_App->Inject(event);
    co_await NextFrame();  // one event a frame, as a finger or a keyboard reports them
}

Routine ScriptRunner::DoScreenshot(const ScriptCommand& command) {
    if (!m_App->ScreenshotNow(command.text)) {
        Fail(fmt::format("line {}: could not write screenshot {}", command.line, command.text));
        co_return;
    }
    co_await NextFrame();
}

Routine ScriptRunner::DoAutoPlay(int drops) {
    double noDeadline = 0.0;
    co_await DoBotFrame(noDeadline);
    co_await DoBotPlay(drops);
}

// --- the bot -------------------------------------------------------------------------------------

Routine ScriptRunner::DoBotPlay(int drops) {
    double noDeadline = 0.0;  // the bot waits between drops for as long as the game takes
    for (;;) {
        if (AutomationTargets* targets = Targets()) {
            if (targets->GameLost() || (drops > 0 && targets->EndOfGameShowing()))
                co_return;  // a script's autoplay makes fewer drops than asked: the game is over
            if (targets->ReadyForDrag()) {
                co_await DoBotDrop();
                if (drops > 0 && --drops == 0)
                    co_return;
                continue;  // the game has settled: the next drop may start in this frame
            }
        }
        co_await DoBotFrame(noDeadline);
    }
}

Routine ScriptRunner::DoBotDrop() {
    AutomationTargets& targets = *Targets();
    const std::optional<PlannedDrop> drop = targets.ChooseDrop();
    const auto from = drop ? targets.SlotPress(drop->slot) : std::nullopt;
    const auto to = drop ? targets.DragTarget(drop->slot, drop->column, drop->row) : std::nullopt;
    if (!from || !to) {
        Fail("autoplay: no piece fits, and the game has not ended");
        co_return;
    }
    co_await DoGesture(FingerGesture::Drag(*from, *to));
    ++m_DropsMade;
    co_await DoSettleAfterDrop(/*bot=*/true);
}

Routine ScriptRunner::DoBotGames() {
    double noDeadline = 0.0;
    co_await DoBotFrame(noDeadline);
    for (;;) {
        co_await DoBotPlay(0);
        ++m_GamesFinished;
        // Resident memory at each game's end lets a soak run show that nothing piles up.
        Logger::d(fmt::format("autoplay: game {} over after {} drops in all, rss_kb={}",
                              m_GamesFinished, m_DropsMade, Engine::CurrentRssKilobytes()));
        if (m_GamesFinished >= m_GamesToPlay)
            co_return;
        co_await DoNextGame();
    }
}

Routine ScriptRunner::DoNextGame() {
    // The next game starts from the game-over popup's replay button, pressed like a finger
    // would; without that button, the way a fresh start does.
    const double fallbackAt = Patience() + kReplayButtonWait;
    double deadline = Patience() + kReadyTimeout;
    for (;;) {
        co_await DoBotFrame(deadline);
        AutomationTargets* targets = Targets();
        if (targets == nullptr)
            continue;
        if (const auto centre = targets->ButtonCentre(kReplayButton)) {
            co_await DoGesture(FingerGesture::Tap(*centre));
            break;
        }
        if (Patience() > fallbackAt) {
            targets->StartNextGame();
            break;
        }
    }
    for (;;) {
        co_await DoBotFrame(deadline);
        AutomationTargets* targets = Targets();
        if (targets != nullptr && targets->NewGameReady())
            co_return;
        if (Patience() > deadline) {
            Fail("the next game did not start");
            co_return;
        }
    }
}

Routine ScriptRunner::DoBotFrame(double& deadline) {
    co_await NextFrame();
    AutomationTargets* targets = Targets();
    const uint64_t frame = m_App->GetWorld().GetClock().FrameCount();
    if (targets == nullptr || frame < m_NextAdCheckFrame)
        co_return;
    const auto close = targets->ButtonCentre(kAdCloseButton);
    if (!close)
        co_return;
    m_NextAdCheckFrame = frame + kAdCloseFrames;
    deadline = Patience() + kReadyTimeout;  // the ad's time is not the game's
    co_await DoGesture(FingerGesture::Tap(*close));
    co_await NextFrame();
}

// --- gestures and waits --------------------------------------------------------------------------

Routine ScriptRunner::DoGesture(FingerGesture gesture) {
    const std::vector<PointerEvent>& events = gesture.Events();
    double liftDeadline = 0.0;
    for (size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& event = events[i];
        const bool last = i + 1 == events.size();
        if (last && event.kind == PointerEvent::Kind::Up) {
            // A finger lifts once the piece it holds has caught up (at a slow time scale the
            // piece needs more frames than the gesture's settle moves give it); it keeps resting
            // on the target meanwhile, and once more after the piece has arrived, so the game
            // measures the piece where it landed. A piece that has kept up needs no extra rest.
            bool rested = true;
            for (AutomationTargets* targets = Targets();
                 targets != nullptr && Patience() <= liftDeadline; targets = Targets()) {
                const bool arrived = targets->HeldPieceArrived();
                if (arrived && rested)
                    break;
                rested = arrived;
                Pointer(PointerEvent::Kind::Move, event.position);
                co_await NextFrame();
            }
        }
        if (i + 2 == events.size())
            liftDeadline = Patience() + kLiftWait;
        Pointer(event.kind, event.position);
        if (!last)
            co_await NextFrame();
    }
}

Routine ScriptRunner::DoSettleAfterDrop(bool bot) {
    double deadline = Patience() + kReadyTimeout;
    // The release reaches the game next frame: until it has, the game still looks ready for a
    // drag it is about to refuse.
    co_await DoFrames(2);
    for (;;) {
        if (bot) {
            co_await DoBotFrame(deadline);
        } else {
            co_await NextFrame();
        }
        AutomationTargets* targets = Targets();
        if (targets != nullptr &&
            (targets->ReadyForDrag() || targets->GameLost() || targets->EndOfGameShowing()))
            co_return;
        if (Patience() > deadline) {
            Fail("the game did not settle after a drop");
            co_return;
        }
    }
}

Routine ScriptRunner::DoFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
}

// --- helpers -------------------------------------------------------------------------------------

bool ScriptRunner::ReadyForDrag() const {
    const AutomationTargets* targets = Targets();
    return targets != nullptr && targets->ReadyForDrag();
}

double ScriptRunner::Patience() const {
    // The slower of game time and frames at 60 fps: a fast time scale must not spend a timeout
    // in a few frames, and a slow one must not spend it before the game has had its time.
    const Engine::Clock& clock = m_App->GetWorld().GetClock();
    return std::min(clock.Time(), static_cast<double>(clock.FrameCount()) / 60.0);
}

void ScriptRunner::Pointer(PointerEvent::Kind kind, Engine::Vec2 at) {
    BackendEvent event;
    event.kind = BackendEvent::Kind::Pointer;
    event.pointer = {kind, 0, at};
    m_App->Inject(event);
}

void ScriptRunner::Finish() {
    m_Finished = true;
    m_App->RequestStop();
    // Every routine of the run stops where it waits; the one that called this returns at once.
    m_Scheduler->StopAllOwnedBy(this);
}

void ScriptRunner::Fail(const std::string& message) {
    m_Error = message;
    std::fprintf(stderr, "script: %s\n", message.c_str());
    Finish();
}

}  // namespace Tessel
