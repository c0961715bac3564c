#pragma once
// The stand-in service's own leaderboard screen: an overlay drawn above everything the game
// draws, with a panel listing the best ten entries (rank, player, score; the signed-in player's
// row lit), the player's own rank below them, and a close button at the top right (object
// "leaderboard_close"). The back key closes it too.
//
// Its shade stops touches from reaching the game's UI buttons. Touches the game reads straight
// from the input (the tray's touch areas) still reach it, as nothing in one process can take
// them away the way another app does; the close button sits in the upper half, clear of the tray.
//
// It shows the scores as they were when it opened; it does not follow later reports.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/playgames/LeaderboardStore.h"

namespace Engine {
class EventSystem;
class Text;
class World;
}  // namespace Engine

namespace Sdk {

// What the screen lists.
struct LeaderboardView {
    std::vector<LeaderboardEntry> top;       // best first; only the first kRows are shown
    std::optional<LeaderboardEntry> player;  // the signed-in player's entry, if any
    std::string playerName;                  // whose row is lit
    int playerCount = 0;
};

class LeaderboardScreen : public Engine::Component {
public:
    static constexpr int kRows = 10;
    static constexpr int kSortingOrder = 1000;
    static constexpr const char* kObjectName = "Play Games Leaderboard";
    static constexpr const char* kCloseButtonName = "leaderboard_close";
    static constexpr const char* kTitle = "Leaderboard";

    // Called once: with true when the player closed the screen, with false when it went away
    // otherwise (its scene or world ended).
    using ClosedCallback = std::function<void(bool byPlayer)>;

    // Builds the screen as a root object of `world` (outliving scene loads is not needed: the
    // service's screen belongs to the running scene).
    static LeaderboardScreen& Build(Engine::World& world, const LeaderboardView& view,
                                    ClosedCallback onClosed);

    // What the close button and the back key do: the screen is destroyed and `onClosed(true)`
    // runs. A second call does nothing.
    void Close();
    // Drops the callback, for an owner that goes away before the screen.
    void Detach() { m_OnClosed = nullptr; }

    // Each shown line as "rank|player|score": the rows best first, then the player's own line
    // ("|No score yet|" when the player has none). Read from the labels on screen.
    std::vector<std::string> ShownLines() const;
    // The row lit as the player's, 1-based; 0 when the player is not among the rows.
    int LitRow() const { return m_LitRow; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Line {
        Engine::Text* rank = nullptr;
        Engine::Text* player = nullptr;
        Engine::Text* score = nullptr;
    };

    void Populate(const LeaderboardView& view);

    ClosedCallback m_OnClosed;
    Engine::EventSystem* m_Events = nullptr;  // holds the screen's navigation scope
    std::vector<Line> m_Lines;                // kRows rows, then the player's line
    int m_LitRow = 0;
    bool m_Closed = false;
};

}  // namespace Sdk
