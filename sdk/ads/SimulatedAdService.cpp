/*
 * Turns ad requests into delayed, randomly drawn answers and puts the test screens and banner
 * strips in front of the player. A load's outcome is settled when it starts and parked in a map
 * under its ticket; a routine on the world's scheduler waits, then looks the ticket up and runs
 * the stored answer. Timers go through the same map, so removing an entry is all it takes to
 * cancel either. The screen and the strips are held as bare pointers that must be nulled when
 * their objects go, because a null pointer is also what allows a new one to be built.
 */
#include "sdk/ads/SimulatedAdService.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Waits.h"
#include "sdk/AppFocus.h"
#include "sdk/ads/TestAdScreen.h"
#include "sdk/ads/TestBanner.h"

namespace Sdk {

SimulatedAdService& SimulatedAdService::Shared() {
    static SimulatedAdService service;
    return service;
}

SimulatedAdService::Ticket SimulatedAdService::Load(AdNetwork network, AdKind kind,
                                                    LoadAnswer answer) {
    // Counts every start, including loads that are cancelled later or never answer.
    ++m_LoadsStarted[static_cast<size_t>(network)][static_cast<size_t>(kind)];
    const AdFillRule& rule = m_Settings.Network(network).Rule(kind);
    const AdNetworkRules& rules = m_Settings.Network(network);
    // Two draws per load whatever the rule says, so changing one network's rule does not shift
    // every later draw of the others.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double fillDraw = unit(m_Random);
    const double delayDraw = unit(m_Random);

    PendingLoad load;
    load.answer = std::move(answer);
    // The draw lies in [0, 1) and the comparison is strict, so a chance of 0 never fills and a
    // chance of 1 always does.
    load.outcome.filled = fillDraw < rule.fillChance;
    if (!load.outcome.filled) {
        load.outcome.message = rules.failureMessage;
        load.outcome.code = rules.failureCode;
    }
    const Ticket ticket = m_NextTicket++;
    // Must be stored before anything below can answer, since Answer finds the load only through
    // this map.
    m_Pending.emplace(ticket, std::move(load));
    if (!rule.answers)
        return ticket;
    Engine::World* world = Engine::World::Current();
    if (world == nullptr) {
        Answer(ticket);
        return ticket;
    }
    // With bounds of 1 and 3 seconds and a draw of 0.25, the answer takes 1 + 2 * 0.25 = 1.5
    // seconds.
    const double seconds = rule.minSeconds + (rule.maxSeconds - rule.minSeconds) * delayDraw;
    // Passing `this` as the owner is what lets Reset stop the routine.
    world->GetScheduler().Start(DoAnswerAfter(this, ticket, seconds), this);
    return ticket;
}

Engine::Routine SimulatedAdService::DoAnswerAfter(SimulatedAdService* service, Ticket ticket,
                                                  double seconds) {
    // A network answers from its own thread at the earliest; the dispatcher hands it to the game
    // in a later frame.
    co_await Engine::NextFrame{};
    // The frame just waited counts towards the delay: for 0.5 seconds and a frame of 0.02, only
    // 0.48 remain. A delay no longer than that frame answers right here.
    const double elapsed = Engine::World::Current() != nullptr
                               ? Engine::World::Current()->GetClock().RealDeltaTime()
                               : 0.0;
    if (seconds > elapsed)
        co_await Engine::WaitRealSeconds(static_cast<float>(seconds - elapsed));
    service->Answer(ticket);
}

void SimulatedAdService::Answer(Ticket ticket) {
    const auto found = m_Pending.find(ticket);
    if (found == m_Pending.end())
        return;
    // Moved out and erased before the call, so the callback can start or cancel loads without
    // touching the entry it runs from, and no ticket answers twice.
    PendingLoad load = std::move(found->second);
    m_Pending.erase(found);
    if (load.answer)
        load.answer(load.outcome);
}

void SimulatedAdService::LoadInto(Ticket& ticket, bool& filled, AdNetwork network, AdKind kind,
                                  std::function<void()> onFilled,
                                  std::function<void(const LoadOutcome&)> onFailed) {
    // Without this the older load could still answer and write to the same `ticket` and `filled`.
    // `filled` itself keeps its old value until the new answer.
    Cancel(ticket);
    ticket = Load(network, kind,
                  [&ticket, &filled, onFilled = std::move(onFilled),
                   onFailed = std::move(onFailed)](const LoadOutcome& outcome) {
                      // Cleared before the callbacks run, so one that starts the next load through
                      // the same `ticket` doesn't have its new number wiped.
                      ticket = 0;
                      filled = outcome.filled;
                      if (outcome.filled) {
                          if (onFilled)
                              onFilled();
                      } else if (onFailed) {
                          onFailed(outcome);
                      }
                  });
}

void SimulatedAdService::Cancel(Ticket ticket) {
    // The waiting routine is not stopped; it wakes later, finds no entry and ends. Tickets count
    // from 1, so 0 matches nothing.
    m_Pending.erase(ticket);
}

// Wraps the action as a load answer that ignores its outcome, which takes no random draw and adds
// nothing to the load counts. Unlike Load, it runs nothing when there is no current world: the
// entry just stays pending until Cancel or Reset.
SimulatedAdService::Ticket SimulatedAdService::After(double seconds, std::function<void()> action) {
    PendingLoad timer;
    timer.answer = [action = std::move(action)](const LoadOutcome&) {
        if (action)
            action();
    };
    const Ticket ticket = m_NextTicket++;
    m_Pending.emplace(ticket, std::move(timer));
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().Start(DoAnswerAfter(this, ticket, seconds), this);
    return ticket;
}

int SimulatedAdService::LoadsStarted(AdNetwork network, AdKind kind) const {
    return m_LoadsStarted[static_cast<size_t>(network)][static_cast<size_t>(kind)];
}

bool SimulatedAdService::ShowFullScreen(AdNetwork network, AdKind kind,
                                        FullScreenListener listener) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr || m_Screen != nullptr)
        return false;
    TestAdScreen::Spec spec;
    spec.network = network;
    spec.kind = kind;
    if (kind == AdKind::RewardedVideo) {
        // With the default settings the video can be closed from 2 seconds on but rewards at 6, so
        // closing it at 4 earns nothing.
        spec.closeAfterSeconds = m_Settings.rewardedSkipSeconds;
        spec.rewardAfterSeconds = m_Settings.rewardedVideoSeconds;
    } else {
        spec.closeAfterSeconds = m_Settings.interstitialCloseSeconds;
    }
    TestAdScreen::Listener events;
    events.onClicked = [this, network, onClicked = std::move(listener.onClicked)] {
        OpenAdvertiser(network);
        if (onClicked)
            onClicked();
    };
    events.onRewarded = std::move(listener.onRewarded);
    events.onClosed = [this, onClosed = std::move(listener.onClosed)](bool byPlayer) {
        // Goes first, so by the time `onClosed` runs the screen slot is free and the listener can
        // show another ad.
        HandleScreenClosed(byPlayer);
        if (byPlayer && onClosed)
            onClosed();
    };
    m_Screen = &TestAdScreen::Build(*world, spec, std::move(events));
    DeliverAppFocus(false);
    return true;
}

void SimulatedAdService::HandleScreenClosed(bool byPlayer) {
    m_Screen = nullptr;
    // A screen that went with its world gives no focus back: there is no game left to get it.
    if (byPlayer)
        DeliverAppFocus(true);
}

void SimulatedAdService::ShowBanner(AdNetwork network, std::function<void()> onClicked) {
    Engine::World* world = Engine::World::Current();
    if (world == nullptr)
        return;
    const size_t index = static_cast<size_t>(network);
    // Kept outside the strip, so a strip that already exists picks up the newest handler without
    // being rebuilt. With no world the call has returned by now and the old handler stays.
    m_BannerClicks[index] = std::move(onClicked);
    for (AdNetwork other : kAdNetworks) {
        if (other != network)
            HideBanner(other);
    }
    if (m_Banners[index] == nullptr) {
        m_Banners[index] = &TestBanner::Build(
            *world, network,
            [this, network] {
                // The advertiser's page is another app: focus goes to it and comes back.
                OpenAdvertiser(network);
                DeliverAppFocus(false);
                // Looked up at the click, not captured when the strip was built; it runs while the
                // app is out of focus.
                if (const auto& clicked = m_BannerClicks[static_cast<size_t>(network)])
                    clicked();
                DeliverAppFocus(true);
            },
            [this, network] { HandleBannerGone(network); });
    }
    m_Banners[index]->GetGameObject().SetActive(true);
}

void SimulatedAdService::HideBanner(AdNetwork network) {
    if (TestBanner* banner = m_Banners[static_cast<size_t>(network)])
        banner->GetGameObject().SetActive(false);
}

void SimulatedAdService::DestroyBanner(AdNetwork network) {
    const size_t index = static_cast<size_t>(network);
    // Emptied before the object is destroyed, so Banner() no longer hands it out and a repeated
    // call finds nothing to destroy.
    TestBanner* banner = std::exchange(m_Banners[index], nullptr);
    m_BannerClicks[index] = nullptr;
    if (banner != nullptr) {
        banner->Detach();
        banner->GetWorld().Destroy(banner->GetGameObject());
    }
}

void SimulatedAdService::HandleBannerGone(AdNetwork network) {
    // The strip is already going, so only the pointer is dropped; the next ShowBanner then builds
    // a new one.
    m_Banners[static_cast<size_t>(network)] = nullptr;
}

TestBanner* SimulatedAdService::Banner(AdNetwork network) const {
    return m_Banners[static_cast<size_t>(network)];
}

TestBanner* SimulatedAdService::ShownBanner() const {
    // At most one strip should be active, as ShowBanner hides the others first, so the first match
    // is the answer.
    for (TestBanner* banner : m_Banners) {
        if (banner != nullptr && banner->GetGameObject().ActiveSelf())
            return banner;
    }
    return nullptr;
}

void SimulatedAdService::OpenAdvertiser(AdNetwork network) {
    const std::string& url = m_Settings.Network(network).clickUrl;
    Engine::World* world = Engine::World::Current();
    Engine::Platform* platform = world != nullptr ? world->GetPlatform() : nullptr;
    if (url.empty()) {
        Message("Test ad of " + std::string(AdNetworkTitle(network)) +
                " clicked; it names no advertiser's address");
        return;
    }
    // No world means no platform, which ends in the same message as a failed open.
    if (platform == nullptr || !platform->OpenURL(url))
        Message("Test ad of " + std::string(AdNetworkTitle(network)) +
                " clicked; nothing could open " + url);
}

void SimulatedAdService::Message(const std::string& line) {
    if (m_Messages)
        m_Messages(line);
    else
        Engine::LogWarning(line);
}

// Settings, message sink and generator state survive, so a repeatable run needs Seed again. The
// ticket counter also carries on, which keeps a ticket from before the reset from matching a new
// load.
void SimulatedAdService::Reset() {
    if (Engine::World* world = Engine::World::Current())
        world->GetScheduler().StopAllOwnedBy(this);
    // Drops the answers without running them.
    m_Pending.clear();
    m_LoadsStarted = {};
    if (m_Screen != nullptr) {
        TestAdScreen* screen = std::exchange(m_Screen, nullptr);
        screen->Detach();
        screen->GetWorld().Destroy(screen->GetGameObject());
    }
    for (AdNetwork network : kAdNetworks)
        DestroyBanner(network);
}

}  // namespace Sdk
