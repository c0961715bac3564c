#pragma once
// Desktop stand-in for Google Play Games Services. It signs the local player in (succeeding by
// default, at once, as for a player who is already signed in; its settings make it fail or
// answer after some seconds of game time), keeps reported scores in a SQLite table in the data
// folder (LeaderboardStore, memory only while no folder is set), and shows its own leaderboard
// screen (LeaderboardScreen) over the game.
//
// Focus. The real screen is another activity: the game loses focus when it opens and gets it
// back when it closes. The stand-in does the same through a focus sink that the app sets: the
// app forwards each change as a backend focus event, so it reaches the game at the start of the
// next frame with the rest of the app's events, exactly where a real focus change arrives.
// Without a sink (a world with no application: tests, tools) the change is broadcast to the
// world's components at once.
//
// Answers come on the main thread: sign-in inside the call or after the delay, score reports in
// the next frame (at once when no world runs). Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "sdk/playgames/LeaderboardStore.h"
#include "sdk/playgames/PlayGames.h"
#include "sdk/playgames/PlayGamesSettings.h"

namespace Sdk {

class LeaderboardScreen;

class PlayGamesStandIn : public PlayGames {
public:
    static constexpr const char* kFileName = "playgames_leaderboards.sqlite3";

    using FocusSink = std::function<void(bool hasFocus)>;

    PlayGamesStandIn() = default;
    ~PlayGamesStandIn() override;
    PlayGamesStandIn(const PlayGamesStandIn&) = delete;
    PlayGamesStandIn& operator=(const PlayGamesStandIn&) = delete;

    // The process-wide stand-in that PlayGames::Get() falls back to.
    static PlayGamesStandIn& Shared();
    // The stand-in when it is the binding in use, else null (a real binding is installed).
    static PlayGamesStandIn* InUse();

    void Initialize(const PlayGamesClientConfiguration& configuration) override;
    void SetDebugLogEnabled(bool enabled) override { m_DebugLog = enabled; }
    void Activate() override { m_Active = m_Initialized; }
    // Fails at once before Activate; otherwise answers as the settings say.
    void SignIn(ResultCallback callback) override;
    // Fails (next frame) while signed out, for an empty id, or when the settings say so.
    void ReportScore(int64_t score, std::string_view leaderboardId,
                     ResultCallback callback) override;
    // Does nothing while no world runs or a leaderboard screen is already showing.
    void ShowLeaderboard(std::string_view leaderboardId) override;

    // --- set by the app and by tests ------------------------------------------------------------
    void SetSettings(const PlayGamesStandInSettings& settings) { m_Settings = settings; }
    const PlayGamesStandInSettings& settings() const { return m_Settings; }
    // Where focus changes go; see the class comment. Empty restores the direct broadcast.
    void SetFocusSink(FocusSink sink) { m_FocusSink = std::move(sink); }
    // Forgets the sign-in, configuration and screen (tests start from a fresh service).
    void Reset();

    // --- what the service holds ---------------------------------------------------------------
    bool IsInitialized() const { return m_Initialized; }
    const PlayGamesClientConfiguration& configuration() const { return m_Configuration; }
    bool IsDebugLogEnabled() const { return m_DebugLog; }
    bool IsActive() const { return m_Active; }
    bool IsSignedIn() const { return m_SignedIn; }
    int SignInRequests() const { return m_SignInRequests; }
    int ScoreReports() const { return m_ScoreReports; }
    // The table in the current data folder (reopened when the folder changed).
    LeaderboardStore& Store();
    // The screen while it shows, else null.
    LeaderboardScreen* Screen() const { return m_Screen; }

private:
    static Engine::Routine DoAnswerLater(ResultCallback callback, bool outcome, float seconds,
                                         PlayGamesStandIn* service);
    static Engine::Routine DoAnswerNextFrame(ResultCallback callback, bool outcome);
    void AnswerSignIn(const ResultCallback& callback, bool outcome);
    void DeliverFocus(bool hasFocus);
    void HandleScreenClosed(bool byPlayer);

    PlayGamesStandInSettings m_Settings;
    PlayGamesClientConfiguration m_Configuration;
    FocusSink m_FocusSink;
    LeaderboardStore m_Store;
    bool m_StoreOpened = false;
    LeaderboardScreen* m_Screen = nullptr;
    int m_SignInRequests = 0;
    int m_ScoreReports = 0;
    bool m_Initialized = false;
    bool m_DebugLog = false;
    bool m_Active = false;
    bool m_SignedIn = false;
};

}  // namespace Sdk
