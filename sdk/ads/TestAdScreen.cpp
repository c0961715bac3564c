/*
 * Builds a full-screen ad overlay from code and runs it on the real-time clock until it goes away.
 * Build creates the object tree, keeps pointers to the parts that change later and finishes with
 * Refresh, so the first frame already has the right state. Update then fits the safe area again
 * when the screen has changed, and Refresh works out the close button, the reward and the
 * countdown from the time since m_ShownAt. Close and OnDestroy both end the ad, and whichever
 * comes first takes onClosed out of the listener, so it runs at most once.
 */
#include "sdk/ads/TestAdScreen.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "sdk/OverlayUi.h"

namespace Sdk {

namespace {

using Engine::Color;
using Engine::Vec2;
using Overlay::AddLabel;
using Overlay::AddRect;

// Laid out on a 720 x 1280 design that the scaler fits whole into any screen.
constexpr Vec2 kReference{720.f, 1280.f};
constexpr Color kBackdrop{0.055f, 0.063f, 0.094f, 1.f};
constexpr Color kCard{0.925f, 0.937f, 0.953f, 1.f};
constexpr Color kBadge{0.976f, 0.757f, 0.180f, 1.f};
constexpr Color kInk{0.094f, 0.102f, 0.125f, 1.f};
constexpr Color kAction{0.102f, 0.451f, 0.910f, 1.f};
constexpr Color kClose{0.f, 0.f, 0.f, 0.55f};

}  // namespace

// The order matters: PlaceSafeArea needs m_Canvas and m_SafeArea, and Refresh needs the close
// button, its label and the countdown. A rewarded spec that keeps the default rewardAfterSeconds
// of -1 is already due at that Refresh, so onRewarded then runs before the caller has the returned
// reference.
TestAdScreen& TestAdScreen::Build(Engine::World& world, const Spec& spec, Listener listener) {
    Engine::GameObject& root =
        Overlay::AddScreenRoot(world, kObjectName, kSortingOrder, kReference);
    auto& ad = root.AddComponent<TestAdScreen>();
    ad.m_Spec = spec;
    ad.m_Listener = std::move(listener);
    ad.m_ShownAt = world.GetClock().RealTime();
    ad.m_Canvas = root.GetComponent<Engine::Canvas>();

    // Opaque, edge to edge: nothing of the game shows or takes a touch while the ad is up.
    Engine::RectTransform& backdrop =
        AddRect(world, "Backdrop", root.GetTransform(), {0.f, 0.f}, {}, {});
    backdrop.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    backdrop.GetGameObject().AddComponent<Engine::Image>(nullptr, kBackdrop);
    // Everything else lies in the safe area: a notch or a rounded corner never hides the close
    // button.
    ad.m_SafeArea = &AddRect(world, "Safe Area", root.GetTransform(), {0.f, 0.f}, {}, {});
    ad.PlaceSafeArea();
    Engine::Transform& top = ad.m_SafeArea->GetTransform();

    // The first pair is the anchor in the parent, with y running up, and the second is the offset
    // from it in design units. Here {0.5, 1} is the middle of the top edge and -150 lies below it.
    Engine::RectTransform& badge =
        AddRect(world, "Badge", top, {0.5f, 1.f}, {0.f, -150.f}, {260.f, 64.f});
    badge.GetGameObject().AddComponent<Engine::Image>(nullptr, kBadge);
    AddLabel(world, "Label", badge.GetTransform(), {0.5f, 0.5f}, {}, {260.f, 64.f}, 34.f,
             Engine::TextAlignment::Center, kInk)
        .SetText("TEST AD");

    Engine::RectTransform& card =
        AddRect(world, "Card", top, {0.5f, 0.5f}, {0.f, 40.f}, {600.f, 640.f});
    card.GetGameObject().AddComponent<Engine::Image>(nullptr, kCard);
    Engine::Transform& inside = card.GetTransform();
    AddLabel(world, "Network", inside, {0.5f, 1.f}, {0.f, -90.f}, {560.f, 70.f}, 56.f,
             Engine::TextAlignment::Center, kInk)
        .SetText(std::string(AdNetworkTitle(spec.network)));
    AddLabel(world, "Kind", inside, {0.5f, 1.f}, {0.f, -160.f}, {560.f, 50.f}, 36.f,
             Engine::TextAlignment::Center, kInk)
        .SetText(std::string(AdKindTitle(spec.kind)));
    AddLabel(world, "Notice", inside, {0.5f, 0.5f}, {0.f, 40.f}, {560.f, 40.f}, 26.f,
             Engine::TextAlignment::Center, kInk)
        .SetText("A stand-in for a real ad.");
    AddLabel(world, "Notice 2", inside, {0.5f, 0.5f}, {0.f, 4.f}, {560.f, 40.f}, 26.f,
             Engine::TextAlignment::Center, kInk)
        .SetText("No money changes hands.");
    ad.m_Countdown = &AddLabel(world, "Countdown", inside, {0.5f, 0.5f}, {0.f, -50.f},
                               {560.f, 50.f}, 28.f, Engine::TextAlignment::Center, kInk);

    Engine::RectTransform& click =
        AddRect(world, kClickButtonName, inside, {0.5f, 0.f}, {0.f, 110.f}, {460.f, 100.f});
    click.GetGameObject().AddComponent<Engine::Image>(nullptr, kAction);
    // The handler holds the component by reference. The button sits below the root object that
    // carries the component.
    click.GetGameObject().AddComponent<Engine::Button>().onClick().AddListener(
        [&ad] { ad.Click(); });
    AddLabel(world, "Label", click.GetTransform(), {0.5f, 0.5f}, {}, {460.f, 100.f}, 36.f,
             Engine::TextAlignment::Center)
        .SetText("Visit advertiser");

    Engine::RectTransform& close =
        AddRect(world, kCloseButtonName, top, {1.f, 1.f}, {-100.f, -70.f}, {160.f, 80.f});
    close.GetGameObject().AddComponent<Engine::Image>(nullptr, kClose);
    close.GetGameObject().AddComponent<Engine::Button>().onClick().AddListener(
        [&ad] { ad.Close(); });
    ad.m_CloseLabel = &AddLabel(world, "Label", close.GetTransform(), {0.5f, 0.5f}, {},
                                {160.f, 80.f}, 30.f, Engine::TextAlignment::Center);
    ad.m_CloseButton = &close.GetGameObject();
    ad.Refresh();
    return ad;
}

// Turns the safe area from pixels into fractions of the screen. On a 1000 x 2000 screen with a
// safe area at y 100 and 1800 high, the anchors run from (2000 - 100 - 1800) / 2000 = 0.05 up to
// (2000 - 100) / 2000 = 0.95.
void TestAdScreen::PlaceSafeArea() {
    const Vec2 screen = m_Canvas->ScreenSize();
    const Engine::Platform* platform = GetWorld().GetPlatform();
    const Engine::Rect safe =
        platform != nullptr ? platform->SafeArea() : Engine::Rect{0.f, 0.f, screen.x, screen.y};
    // Stored before the size check below, so an unusable size is not tried again each frame, only
    // once one of the two values changes.
    m_PlacedFor = screen;
    m_PlacedSafeArea = safe;
    // A zero screen size would divide by zero and an empty safe area would squash the content to
    // nothing, so both fall back to the whole screen.
    if (screen.x <= 0.f || screen.y <= 0.f || safe.width <= 0.f || safe.height <= 0.f) {
        m_SafeArea->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        return;
    }
    // The safe area is measured down from the top; anchors run up from the bottom.
    m_SafeArea->SetAnchors({safe.x / screen.x, (screen.y - safe.y - safe.height) / screen.y},
                           {(safe.x + safe.width) / screen.x, (screen.y - safe.y) / screen.y});
}

void TestAdScreen::Refresh() {
    const double shown = GetWorld().GetClock().RealTime() - m_ShownAt;
    // The small tolerance absorbs rounding in the clock subtraction: a difference a hair under 3.0
    // still counts as three seconds.
    m_CanClose = shown + 1e-9 >= m_Spec.closeAfterSeconds;
    m_CloseButton->SetActive(m_CanClose);
    const bool rewarded = m_Spec.kind == AdKind::RewardedVideo;
    if (rewarded && !m_Rewarded && shown + 1e-9 >= m_Spec.rewardAfterSeconds) {
        // Set before the callback, so HasRewarded() is already true inside it and the reward is
        // given once.
        m_Rewarded = true;
        if (m_Listener.onRewarded)
            m_Listener.onRewarded();
    }
    m_CloseLabel->SetText(rewarded && !m_Rewarded ? "Skip" : "Close");
    // The label changes once a second, not every frame.
    const double left = rewarded && !m_Rewarded ? m_Spec.rewardAfterSeconds - shown
                        : m_CanClose            ? 0.0
                                                : m_Spec.closeAfterSeconds - shown;
    // Rounding up keeps the count at 1 until the time is really over: 2.3 seconds left shows 3,
    // and 0.2 shows 1. The result is never negative, so the initial m_ShownSeconds of -1 makes the
    // first Refresh write the text.
    const int seconds = static_cast<int>(std::ceil(left));
    if (seconds == m_ShownSeconds)
        return;
    m_ShownSeconds = seconds;
    if (seconds <= 0)
        m_Countdown->SetText(rewarded ? "Reward earned" : "");
    else if (rewarded && !m_Rewarded)
        m_Countdown->SetText("Reward in " + std::to_string(seconds) + " s");
    else
        m_Countdown->SetText("Close in " + std::to_string(seconds) + " s");
}

void TestAdScreen::Update() {
    if (m_Closed)
        return;
    const Engine::Platform* platform = GetWorld().GetPlatform();
    // The safe area is compared as well as the size because it can change alone. Without a
    // platform it is derived from the screen size, so the size check is enough.
    if (!(m_Canvas->ScreenSize() == m_PlacedFor) ||
        (platform != nullptr && !(platform->SafeArea() == m_PlacedSafeArea)))
        PlaceSafeArea();  // the window was resized or turned
    Refresh();
    // Tested after Refresh, so the back key works in the same frame the close button appears.
    if (m_CanClose && GetWorld().GetInput().BackKeyUp())
        Close();
}

// Tapping the ad leaves it open and does not touch the timers; each tap before closing is
// reported.
void TestAdScreen::Click() {
    if (!m_Closed && m_Listener.onClicked)
        m_Listener.onClicked();
}

void TestAdScreen::Close() {
    if (m_Closed || !m_CanClose)
        return;
    // Set first, so a second Close, a late tap or another Update does nothing from here on.
    m_Closed = true;
    // Moved to a local before Destroy, so OnDestroy finds no callback and cannot report false
    // after the player closed the ad. It also lets the last step run without reading a member of
    // the destroyed screen.
    auto onClosed = std::move(m_Listener.onClosed);
    m_Listener = {};
    GetWorld().Destroy(GetGameObject());
    if (onClosed)
        onClosed(true);
}

// Reached after Close too, but the listener is empty by then. Only a screen that goes away by
// other means, and was not detached, reports false here.
void TestAdScreen::OnDestroy() {
    m_Closed = true;
    auto onClosed = std::move(m_Listener.onClosed);
    // A moved-from std::function may still hold something, so the listener is cleared explicitly.
    m_Listener = {};
    if (onClosed)
        onClosed(false);
}

}  // namespace Sdk
