/*
 * Builds one network's banner strip at the bottom of the safe area and keeps it fitted to the
 * screen. Build creates the strip, badge and name without sizes, and Place derives every position
 * and size from the strip's height. Update calls Place again when the screen size or the safe area
 * differs from the values Place last stored. A tap goes out through m_OnClicked, and OnDestroy
 * tells the owner through m_OnGone that its pointer is no longer good.
 */
#include "sdk/ads/TestBanner.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "sdk/OverlayUi.h"

namespace Sdk {

namespace {

using Engine::Color;
using Engine::Vec2;

constexpr Color kStrip{0.925f, 0.937f, 0.953f, 1.f};
constexpr Color kBadge{0.976f, 0.757f, 0.180f, 1.f};
constexpr Color kInk{0.094f, 0.102f, 0.125f, 1.f};

Engine::Rect SafeAreaOf(const Engine::World& world, Vec2 screen) {
    // Without a platform the whole screen counts as safe.
    if (const Engine::Platform* platform = world.GetPlatform())
        return platform->SafeArea();
    return {0.f, 0.f, screen.x, screen.y};
}

}  // namespace

// The height follows the width but is capped by a share of the height, so a wide, low screen does
// not lose too much to the strip. The result is measured from the top: a safe area at y 50 that is
// 1900 high puts a strip of height 100 at y 1850.
Engine::Rect TestBanner::StripRect(Engine::Rect safeArea) {
    const float height =
        std::min(safeArea.width * kHeightPerWidth, safeArea.height * kMaxHeightShare);
    return {safeArea.x, safeArea.y + safeArea.height - height, safeArea.width, height};
}

TestBanner& TestBanner::Build(Engine::World& world, AdNetwork network,
                              std::function<void()> onClicked, std::function<void()> onGone) {
    Engine::GameObject& root = world.CreateObject(kObjectName);
    root.AddComponent<Engine::RectTransform>();
    auto& canvas = root.AddComponent<Engine::Canvas>(kSortingOrder);  // one unit per pixel
    auto& banner = root.AddComponent<TestBanner>();
    banner.m_Network = network;
    banner.m_OnClicked = std::move(onClicked);
    banner.m_OnGone = std::move(onGone);
    banner.m_Canvas = &canvas;

    banner.m_Strip =
        &Overlay::AddRect(world, kButtonName, root.GetTransform(), {0.f, 0.f}, {}, {}, {0.f, 0.f});
    Engine::GameObject& strip = banner.m_Strip->GetGameObject();
    strip.AddComponent<Engine::Image>(nullptr, kStrip);
    strip.AddComponent<Engine::Button>().onClick().AddListener([&banner] {
        if (banner.m_OnClicked)
            banner.m_OnClicked();
    });
    banner.m_Badge =
        &Overlay::AddRect(world, "Badge", strip.GetTransform(), {0.f, 0.5f}, {}, {}, {0.f, 0.5f});
    banner.m_Badge->GetGameObject().AddComponent<Engine::Image>(nullptr, kBadge);
    banner.m_BadgeLabel =
        &Overlay::AddLabel(world, "Label", banner.m_Badge->GetTransform(), {0.5f, 0.5f}, {}, {},
                           1.f, Engine::TextAlignment::Center, kInk);
    banner.m_BadgeLabel->SetText("TEST AD");
    banner.m_Name = &Overlay::AddLabel(world, "Network", strip.GetTransform(), {0.f, 0.5f}, {}, {},
                                       1.f, Engine::TextAlignment::Left, kInk);
    // With the pivot on the left edge, the position Place sets is where the text begins, whatever
    // the label's width.
    banner.m_Name->GetGameObject().GetComponent<Engine::RectTransform>()->SetPivot({0.f, 0.5f});
    banner.m_Name->SetText(std::string(AdNetworkTitle(network)) + " banner");
    // Needs the canvas and all four parts set above.
    banner.Place();
    return banner;
}

// Worked out afresh from the current screen, so it is right even before Update has moved the strip
// after a resize.
Engine::Rect TestBanner::ScreenRect() const {
    return StripRect(SafeAreaOf(GetWorld(), m_Canvas->ScreenSize()));
}

void TestBanner::Place() {
    const Vec2 screen = m_Canvas->ScreenSize();
    const Engine::Rect safe = SafeAreaOf(GetWorld(), screen);
    m_PlacedFor = screen;
    m_PlacedSafeArea = safe;
    // Place flips this rect for the canvas: on a screen 2000 high, a strip at y 1850 with height
    // 100 gets the canvas y 2000 - 1850 - 100 = 50.
    const Engine::Rect rect = StripRect(safe);
    // Canvas units run up from the bottom-left; the rect is measured down from the top.
    m_Strip->SetAnchoredPosition({rect.x, screen.y - rect.y - rect.height});
    m_Strip->SetSizeDelta({rect.width, rect.height});
    const Vec2 badge{rect.height * 2.4f, rect.height * 0.6f};
    m_Badge->SetAnchoredPosition({rect.height * 0.25f, 0.f});
    m_Badge->SetSizeDelta(badge);
    m_BadgeLabel->GetGameObject().GetComponent<Engine::RectTransform>()->SetSizeDelta(badge);
    m_BadgeLabel->SetFontSize(rect.height * 0.32f);
    // The network's name follows the badge, left-aligned.
    auto* name = m_Name->GetGameObject().GetComponent<Engine::RectTransform>();
    // For a strip 100 high the badge runs from 25 to 265 and the name starts at 290, which leaves
    // a gap of 25.
    const float nameLeft = rect.height * 0.5f + badge.x;
    name->SetAnchoredPosition({nameLeft, 0.f});
    name->SetSizeDelta({rect.width - nameLeft - rect.height * 0.25f, rect.height});
    m_Name->SetFontSize(rect.height * 0.36f);
}

void TestBanner::Update() {
    const Vec2 screen = m_Canvas->ScreenSize();
    const Engine::Rect safe = SafeAreaOf(GetWorld(), screen);
    // Both are compared because the safe area can change while the screen size stays the same.
    if (!(screen == m_PlacedFor) || !(safe == m_PlacedSafeArea))
        Place();  // the window was resized or turned
}

void TestBanner::OnDestroy() {
    // Moved to a local first so that it survives Detach, then called last, once this strip is
    // finished with its own members.
    auto onGone = std::move(m_OnGone);
    Detach();
    if (onGone)
        onGone();
}

}  // namespace Sdk
