#pragma once
// The game's one online leaderboard, on Google Play Games Services (Sdk::PlayGames). The game
// manager calls Configure() once during start-up; nothing signs the player in then. The
// game-over popup's leaderboard button starts the show-leaderboard routine, which signs the
// player in if needed, posts the stored highscore and opens the service's leaderboard screen.
//
// Before each step that may bring a service screen to the front it writes LEADERBOARD into the
// game manager's screen type, so the focus handler knows why focus went. It never creates a
// game manager: without one the screen type is simply not written.
//
// The leaderboard id is read from "data/services.json" when the component wakes (a bad file is
// logged at error level and the built-in id is used); the same file's stand-in part is handed to
// the desktop stand-in when that is the service in use. Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "foundation/Singleton.h"

namespace Tessel {

class LeaderboardManager : public Singleton<LeaderboardManager> {
public:
    static constexpr const char* kTypeName = "Tessel::LeaderboardManager";

    using ResultCallback = std::function<void(bool success)>;

    // Sets the service up: a default client configuration, debug log on, made the active
    // service. Start-up only; no sign-in.
    void Configure();
    // Sets the screen type to LEADERBOARD, then signs the player in. `onCompleted` (may be
    // empty) gets the outcome, at once when the service answers at once; `hasInitialized` then
    // takes the outcome, so a failed sign-in also signs the manager out.
    void Authenticate(ResultCallback onCompleted);
    // Signed out: `onCompleted(false)` at once, nothing sent, nothing logged. Signed in: reports
    // `score` to the leaderboard; `onCompleted` gets the service's answer.
    void PostScore(int64_t score, ResultCallback onCompleted);
    // Starts DoShowLeaderboard on this component.
    void ShowLeaderboard();
    // Sign in if needed (stop if that fails); stop when the stored highscore is below 1;
    // otherwise post it, wait for the answer whatever it is, and open the leaderboard screen.
    // The game-over popup may start it directly; several may run side by side.
    Engine::Routine DoShowLeaderboard();

    bool hasInitialized() const { return m_HasInitialized; }
    const std::string& leaderboardId() const { return m_LeaderboardId; }
    // Scene setting; replaces the id read from the settings file.
    void SetLeaderboardId(std::string id) { m_LeaderboardId = std::move(id); }

protected:
    void Awake() override;

private:
    Engine::Routine DoAuthenticate(ResultCallback onCompleted);

    bool m_HasInitialized = false;
    std::string m_LeaderboardId;
};

}  // namespace Tessel
