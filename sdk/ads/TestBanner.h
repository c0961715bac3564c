#pragma once
// A test banner: a strip across the bottom of the safe area, marked "Test ad" with its
// network's name, that stands for tapping the ad when touched (object "ad_banner"). Its height
// follows the screen's width the way an anchored adaptive banner does, and never takes more
// than a thin band of the screen's height, so it stays clear of the game's tray and buttons.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "sdk/ads/AdTypes.h"

namespace Engine {
class Canvas;
class RectTransform;
class Text;
class World;
}  // namespace Engine

namespace Sdk {

class TestBanner : public Engine::Component {
public:
    static constexpr int kSortingOrder = 900;
    static constexpr const char* kObjectName = "Test Banner";
    static constexpr const char* kButtonName = "ad_banner";
    // A 320-wide phone shows a 50-tall banner...
    static constexpr float kHeightPerWidth = 50.f / 320.f;
    // ...and no banner takes more of the safe area's height than this.
    static constexpr float kMaxHeightShare = 0.065f;

    // `onGone` runs once when the strip is destroyed without Detach (its world or scene ended).
    static TestBanner& Build(Engine::World& world, AdNetwork network,
                             std::function<void()> onClicked, std::function<void()> onGone);

    // The strip in screen pixels (origin top-left, as the platform's safe area) for a screen
    // whose safe area is `safeArea`.
    static Engine::Rect StripRect(Engine::Rect safeArea);
    // Where the strip is on the current screen.
    Engine::Rect ScreenRect() const;
    AdNetwork network() const { return m_Network; }
    void Detach() {
        m_OnClicked = nullptr;
        m_OnGone = nullptr;
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Place();

    AdNetwork m_Network = AdNetwork::AdMob;
    Engine::Canvas* m_Canvas = nullptr;
    Engine::RectTransform* m_Strip = nullptr;
    Engine::RectTransform* m_Badge = nullptr;
    Engine::Text* m_BadgeLabel = nullptr;
    Engine::Text* m_Name = nullptr;
    std::function<void()> m_OnClicked;
    std::function<void()> m_OnGone;
    Engine::Vec2 m_PlacedFor{};
    Engine::Rect m_PlacedSafeArea{};
};

}  // namespace Sdk
