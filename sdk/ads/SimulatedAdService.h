#pragma once
// The one simulated ad service behind the four networks' stand-in SDKs. It decides, per network
// and ad kind, whether a load fills, how many real seconds the answer takes and what an empty
// load reports (AdServiceSettings), draws from its own generator seeded by the app (--seed), so
// a run replays, and it owns what a player sees of an ad: the full-screen test ad
// (TestAdScreen) and the banner strips (TestBanner).
//
// Focus. A full-screen ad is another activity: the app loses focus when it opens and gets it
// back when the player closes it, through the app's event path (AppFocus.h). A click on an ad
// opens the advertiser's address with the platform's open-address call (a line through the
// message sink when nothing can open it); a click on a banner also sends the player out of the
// app and back, so the app loses focus and regains it.
//
// Every answer and event reaches the SDKs on the main thread, from the world's routine pass (a
// load answers in a later frame, never inside the load call). Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "sdk/ads/AdServiceSettings.h"
#include "sdk/ads/AdTypes.h"

namespace Engine {
class World;
}

namespace Sdk {

class TestAdScreen;
class TestBanner;

class SimulatedAdService {
public:
    struct LoadOutcome {
        bool filled = false;
        std::string message;  // the network's failure message when not filled
        int code = 0;         // and its error code
    };
    using LoadAnswer = std::function<void(const LoadOutcome&)>;
    using Ticket = uint32_t;  // 0 stands for no load

    // What a full-screen ad tells the SDK that showed it. Any may be empty.
    struct FullScreenListener {
        std::function<void()> onClicked;   // the advertiser's address was opened
        std::function<void()> onRewarded;  // a rewarded video played to its end
        std::function<void()> onClosed;    // the player closed the ad
    };

    static SimulatedAdService& Shared();

    void SetSettings(const AdServiceSettings& settings) { m_Settings = settings; }
    const AdServiceSettings& settings() const { return m_Settings; }
    void Seed(uint64_t seed) { m_Random.seed(seed); }
    // Where the service writes the lines a player would not see (an address nothing can open).
    // Empty writes them to stderr.
    void SetMessageSink(std::function<void(const std::string&)> sink) {
        m_Messages = std::move(sink);
    }

    // Starts a load. `answer` runs once, in a later frame, after the drawn real seconds; a rule
    // that never answers keeps it until Cancel. With no world running it answers at once.
    Ticket Load(AdNetwork network, AdKind kind, LoadAnswer answer);
    // The load of one ad as every network's SDK runs it: cancels the load `ticket` holds and
    // starts one in its place. At the answer `ticket` is 0 again and `filled` says whether the
    // ad filled; then `onFilled` runs, or `onFailed` with the outcome (either may be empty).
    // `ticket` and `filled` belong to the ad, which cancels the load before it goes.
    void LoadInto(Ticket& ticket, bool& filled, AdNetwork network, AdKind kind,
                  std::function<void()> onFilled, std::function<void(const LoadOutcome&)> onFailed);
    // Forgets a load: its answer never runs. A stale or zero ticket is ignored.
    void Cancel(Ticket ticket);
    bool IsPending(Ticket ticket) const { return m_Pending.count(ticket) != 0; }
    int LoadsStarted(AdNetwork network, AdKind kind) const;
    // Runs `action` once after `seconds` of real time, in a later frame, as a network's own
    // timers do (retrying a load). Cancel takes the ticket too.
    Ticket After(double seconds, std::function<void()> action);

    // Covers the game with a test ad and takes the app's focus. False (nothing shown) when no
    // world runs or another full-screen ad is showing.
    bool ShowFullScreen(AdNetwork network, AdKind kind, FullScreenListener listener);
    // The full-screen ad on screen, or null.
    TestAdScreen* Showing() const { return m_Screen; }

    // Shows `network`'s banner strip at the bottom of the safe area (built on first use);
    // `onClicked` runs when the player taps it. Only one network's strip shows at a time.
    void ShowBanner(AdNetwork network, std::function<void()> onClicked);
    // Hides the strip (kept for the next show).
    void HideBanner(AdNetwork network);
    // Removes the strip.
    void DestroyBanner(AdNetwork network);
    // The strip of `network` while it exists, or null.
    TestBanner* Banner(AdNetwork network) const;
    // The strip on screen, or null.
    TestBanner* ShownBanner() const;

    // Opens the advertiser's address of `network` (its clickUrl).
    void OpenAdvertiser(AdNetwork network);

    // Forgets every load, screen and strip and the draw counts (tests start from a fresh service).
    void Reset();

private:
    struct PendingLoad {
        LoadAnswer answer;
        LoadOutcome outcome;
    };

    static Engine::Routine DoAnswerAfter(SimulatedAdService* service, Ticket ticket,
                                         double seconds);
    void Answer(Ticket ticket);
    void Message(const std::string& line);
    void HandleScreenClosed(bool byPlayer);
    void HandleBannerGone(AdNetwork network);

    AdServiceSettings m_Settings;
    std::mt19937_64 m_Random{1};
    std::function<void(const std::string&)> m_Messages;
    std::map<Ticket, PendingLoad> m_Pending;
    Ticket m_NextTicket = 1;
    std::array<std::array<int, 3>, 4> m_LoadsStarted{};
    TestAdScreen* m_Screen = nullptr;
    std::array<TestBanner*, 4> m_Banners{};
    std::array<std::function<void()>, 4> m_BannerClicks;
};

}  // namespace Sdk
