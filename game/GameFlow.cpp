#include "game/GameFlow.h"

#include <array>
#include <cstddef>

namespace Tessel {

namespace {

constexpr bool Y = true;
constexpr bool n = false;

// Rows: phases in declaration order. Columns: Pause, Resume, Replay, GameOverReplay,
// Leaderboard, Back, FocusLost, FocusGained.
//
// Why the "no"s: nothing may pause or restart a game before it is built; a replay does not
// restart itself; the game-over buttons act only while their popup is up; a replay during the
// lost game's wave or celebration cancels the lose flow cleanly (its screens are taken down)
// rather than waiting for it. Resume only hides the pause popup, which is harmless anywhere.
// The back key and focus changes are the phone's and are taken everywhere: back closes the dialog
// on top, or else quits through an interstitial from any screen; a release during a transition
// (the start-up's fade, a replay, the lost game's wave) waits for its end
// (GameManager::Back).
constexpr std::array<std::array<bool, kFlowRequestCount>, kFlowPhaseCount> kAcceptedRequests = {{
    //  Pause Resume Replay GOReplay Board Back  Lost  Gained
    {{n, Y, n, n, n, Y, Y, Y}},  // StartUp
    {{Y, Y, Y, n, n, Y, Y, Y}},  // Playing
    {{n, Y, Y, n, n, Y, Y, Y}},  // Losing
    {{n, Y, Y, n, n, Y, Y, Y}},  // Celebrating
    {{n, Y, Y, Y, Y, Y, Y, Y}},  // GameOver
    {{Y, Y, n, n, n, Y, Y, Y}},  // Replaying
    {{n, Y, n, n, n, Y, Y, Y}},  // ReplayingAfterGameOver
}};

}  // namespace

const char* ToString(FlowPhase phase) {
    switch (phase) {
        case FlowPhase::StartUp:
            return "StartUp";
        case FlowPhase::Playing:
            return "Playing";
        case FlowPhase::Losing:
            return "Losing";
        case FlowPhase::Celebrating:
            return "Celebrating";
        case FlowPhase::GameOver:
            return "GameOver";
        case FlowPhase::Replaying:
            return "Replaying";
        case FlowPhase::ReplayingAfterGameOver:
            return "ReplayingAfterGameOver";
    }
    return "StartUp";
}

const char* ToString(FlowRequest request) {
    switch (request) {
        case FlowRequest::Pause:
            return "Pause";
        case FlowRequest::Resume:
            return "Resume";
        case FlowRequest::Replay:
            return "Replay";
        case FlowRequest::GameOverReplay:
            return "GameOverReplay";
        case FlowRequest::Leaderboard:
            return "Leaderboard";
        case FlowRequest::Back:
            return "Back";
        case FlowRequest::FocusLost:
            return "FocusLost";
        case FlowRequest::FocusGained:
            return "FocusGained";
    }
    return "Pause";
}

bool Accepts(FlowPhase phase, FlowRequest request) {
    return kAcceptedRequests[static_cast<std::size_t>(phase)][static_cast<std::size_t>(request)];
}

}  // namespace Tessel
