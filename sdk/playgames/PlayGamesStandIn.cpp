/*
 * Plays the leaderboard service on the desktop, reached through whichever binding Get picks.
 * Sign-in and score answers run either inside the call or as routines on the current world's
 * scheduler, owned by this object so that Reset and the destructor can stop them. Scores go to a
 * store opened on first use. Showing a leaderboard copies its rows into a view, builds the screen
 * and takes focus from the game; the screen's close callback gives it back. Initialize has to come
 * before Activate, and Activate before SignIn, or sign-in answers false.
 */
#include "sdk/playgames/PlayGamesStandIn.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/World.h"
#include "engine/routine/Waits.h"
#include "sdk/SdkSettings.h"
#include "sdk/playgames/LeaderboardScreen.h"

namespace Sdk {

namespace {
PlayGames* s_Installed = nullptr;
}  // namespace

PlayGames& PlayGames::Get() {
    if (s_Installed != nullptr)
        return *s_Installed;
    return PlayGamesStandIn::Shared();
}

void PlayGames::Install(PlayGames* binding) {
    s_Installed = binding;
}

PlayGamesStandIn& PlayGamesStandIn::Shared() {
    static PlayGamesStandIn standIn;
    return standIn;
}

PlayGamesStandIn* PlayGamesStandIn::InUse() {
    return dynamic_cast<PlayGamesStandIn*>(&PlayGames::Get());
}

PlayGamesStandIn::~PlayGamesStandIn() {
    // Pending answers and the screen's close callback point at this object.
    if (m_Screen != nullptr)
        m_Screen->Detach();
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().StopAllOwnedBy(this);
}

// Settings, the focus sink and the open store with its scores survive; only the session state
// goes.
void PlayGamesStandIn::Reset() {
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().StopAllOwnedBy(this);
    if (m_Screen != nullptr) {
        // Detached first, so destroying the screen cannot call back into HandleScreenClosed.
        m_Screen->Detach();
        m_Screen->GetWorld().Destroy(m_Screen->GetGameObject());
        m_Screen = nullptr;
    }
    m_Configuration = {};
    m_SignInRequests = 0;
    m_ScoreReports = 0;
    m_Initialized = false;
    m_DebugLog = false;
    m_Active = false;
    m_SignedIn = false;
}

void PlayGamesStandIn::Initialize(const PlayGamesClientConfiguration& configuration) {
    m_Configuration = configuration;
    m_Initialized = true;
}

void PlayGamesStandIn::SignIn(ResultCallback callback) {
    ++m_SignInRequests;
    if (!m_Active) {
        AnswerSignIn(callback, false);
        return;
    }
    // Read now, so changing the settings during the delay does not alter a pending answer.
    const bool outcome = m_Settings.signInSucceeds;
    Engine::World* world = Engine::World::Current();
    if (m_Settings.signInDelaySeconds <= 0.0 || world == nullptr) {
        AnswerSignIn(callback, outcome);
        return;
    }
    world->GetScheduler().Start(
        DoAnswerLater(std::move(callback), outcome,
                      static_cast<float>(m_Settings.signInDelaySeconds), this),
        this);
}

void PlayGamesStandIn::AnswerSignIn(const ResultCallback& callback, bool outcome) {
    m_SignedIn = outcome;
    if (callback)
        callback(outcome);
}

Engine::Routine PlayGamesStandIn::DoAnswerLater(ResultCallback callback, bool outcome,
                                                float seconds, PlayGamesStandIn* service) {
    co_await Engine::WaitSeconds(seconds);
    service->AnswerSignIn(callback, outcome);
}

void PlayGamesStandIn::ReportScore(int64_t score, std::string_view leaderboardId,
                                   ResultCallback callback) {
    ++m_ScoreReports;
    // Evaluated left to right: when signed out, given an empty id or set to fail, the store is
    // neither opened nor written. Otherwise the score is stored before the call returns, and only
    // the answer waits for the next frame.
    const bool outcome = m_SignedIn && !leaderboardId.empty() && m_Settings.reportSucceeds &&
                         Store().Submit(leaderboardId, m_Settings.playerName, score);
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        if (callback)
            callback(outcome);
        return;
    }
    world->GetScheduler().Start(DoAnswerNextFrame(std::move(callback), outcome), this);
}

Engine::Routine PlayGamesStandIn::DoAnswerNextFrame(ResultCallback callback, bool outcome) {
    co_await Engine::NextFrame{};
    if (callback)
        callback(outcome);
}

LeaderboardStore& PlayGamesStandIn::Store() {
    const std::string path = DataFilePath(kFileName);
    // The flag tells a store never opened from one opened with an empty path. After a failed open
    // the path still matches, so the in-memory scores are kept and the warning is not repeated on
    // each call.
    if (m_StoreOpened && m_Store.Path() == path)
        return m_Store;
    m_StoreOpened = true;
    if (!m_Store.Open(path) && !path.empty()) {
        Engine::LogWarning(fmt::format(
            "Play Games stand-in: cannot use {} ({}); scores are kept in memory for this run",
            path.c_str(), m_Store.OpenError().c_str()));
    }
    return m_Store;
}

void PlayGamesStandIn::ShowLeaderboard(std::string_view leaderboardId) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr || m_Screen != nullptr)
        return;
    LeaderboardStore& store = Store();
    LeaderboardView view;
    view.top = store.Top(leaderboardId, LeaderboardScreen::kRows);
    view.player = store.Find(leaderboardId, m_Settings.playerName);
    view.playerName = m_Settings.playerName;
    view.playerCount = store.PlayerCount(leaderboardId);
    m_Screen = &LeaderboardScreen::Build(*world, view,
                                         [this](bool byPlayer) { HandleScreenClosed(byPlayer); });
    // m_Screen is already set here, so a focus handler that asks for the leaderboard again gets no
    // second screen.
    DeliverFocus(false);
}

void PlayGamesStandIn::HandleScreenClosed(bool byPlayer) {
    // Cleared before focus returns, so a focus handler can open a new screen.
    m_Screen = nullptr;
    // A screen that went with its world gives no focus back: there is no game left to get it.
    if (byPlayer)
        DeliverFocus(true);
}

void PlayGamesStandIn::DeliverFocus(bool hasFocus) {
    if (m_FocusSink) {
        m_FocusSink(hasFocus);
        return;
    }
    if (Engine::World* world = Engine::World::Current())
        world->BroadcastFocus(hasFocus);
}

}  // namespace Sdk
