#pragma once
// The phases of the game flow and the requests each one takes. The game manager runs one flow at
// a time (start-up, play, lose, replay, replay after a game over) as one routine that it holds;
// every request from a button, a key or the app's focus is checked against the phase it lands
// in, and a request that the phase does not take is dropped with a debug line.
//
// Adding a request: add it to FlowRequest, give it a column in kAcceptedRequests, and have the
// code that raises it ask GameManager::Accepts first.

#include <cstdint>

namespace Tessel {

enum class FlowPhase : uint8_t {
    StartUp,                 // loading screen: board and tray built, the saved game restored
    Playing,                 // the board takes drags; a placement may be running
    Losing,                  // the lost board greys out
    Celebrating,             // the new-highscore celebration
    GameOver,                // the game-over popup waits for the player
    Replaying,               // the pause popup's replay: the clearing wave
    ReplayingAfterGameOver,  // the game-over popup's replay, behind the opaque transition
};
inline constexpr int kFlowPhaseCount = 7;

enum class FlowRequest : uint8_t {
    Pause,           // the menu bar's pause button
    Resume,          // the pause popup's resume button
    Replay,          // the pause popup's replay button
    GameOverReplay,  // the game-over popup's replay button
    Leaderboard,     // the game-over popup's leaderboard button
    Back,            // the phone's back key
    FocusLost,
    FocusGained,
};
inline constexpr int kFlowRequestCount = 8;

const char* ToString(FlowPhase phase);
const char* ToString(FlowRequest request);

// Whether `phase` takes `request`.
bool Accepts(FlowPhase phase, FlowRequest request);

}  // namespace Tessel
