#pragma once
// Google Play Games Services as the game uses it: set the client up, sign the local player in,
// report a score to a leaderboard and show the service's own leaderboard screen. The game
// reaches the binding through PlayGames::Get(); a real binding is installed where the app is put
// together, and until then the desktop stand-in (PlayGamesStandIn.h) plays the service.
//
// Every answer arrives through a callback on the main thread, exactly once. It may come inside
// the asking call (a player who is already signed in) or in a later frame, so a caller must
// handle both. Main thread only.

#include <cstdint>
#include <functional>
#include <string_view>

namespace Sdk {

// What the game asks of the service beyond signing in and leaderboards. It asks for nothing
// more, so it always builds the default.
struct PlayGamesClientConfiguration {
    bool enableSavedGames = false;
    bool requestEmail = false;
    bool requestServerAuthCode = false;

    static PlayGamesClientConfiguration Default() { return {}; }
    bool operator==(const PlayGamesClientConfiguration&) const = default;
};

class PlayGames {
public:
    using ResultCallback = std::function<void(bool success)>;

    virtual ~PlayGames() = default;

    // Set-up, in this order, once at start-up: Initialize, then SetDebugLogEnabled, then
    // Activate. Signing in before Activate fails.
    virtual void Initialize(const PlayGamesClientConfiguration& configuration) = 0;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    // Makes this service the one that signs players in and holds the leaderboards.
    virtual void Activate() = 0;

    // Signs the local player in; `callback` (may be empty) gets the outcome.
    virtual void SignIn(ResultCallback callback) = 0;
    // Reports `score` to the leaderboard `leaderboardId` for the signed-in player; the service
    // keeps each player's best. `callback` (may be empty) gets the outcome.
    virtual void ReportScore(int64_t score, std::string_view leaderboardId,
                             ResultCallback callback) = 0;
    // Opens the service's screen for the leaderboard. The screen covers the game and takes its
    // focus, as another app does; the app gets focus back when the player closes it.
    virtual void ShowLeaderboard(std::string_view leaderboardId) = 0;

    // The binding in use: the installed one, else the process-wide stand-in.
    static PlayGames& Get();
    // Uses `binding` from now on; the caller keeps it alive until it is replaced. Null restores
    // the stand-in.
    static void Install(PlayGames* binding);
};

}  // namespace Sdk
