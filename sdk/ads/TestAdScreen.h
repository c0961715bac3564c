#pragma once
// A full-screen test ad, as an interstitial or rewarded video covers a phone's screen: an
// opaque overlay above everything the game draws, clearly marked "Test ad" with the network and
// the kind, a wide button that stands for tapping the ad (object "ad_click") and a close button
// at the top right (object "ad_close") that appears only after a few seconds. A rewarded video
// counts down to its reward: closing it earlier skips the reward ("Skip" until then).
// The back key closes it once its close button shows, as on a phone.
//
// Timers run on real time: the game behind the ad has lost its focus.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "sdk/ads/AdTypes.h"

namespace Engine {
class Canvas;
class GameObject;
class RectTransform;
class Text;
class World;
}  // namespace Engine

namespace Sdk {

class TestAdScreen : public Engine::Component {
public:
    static constexpr int kSortingOrder = 1100;
    static constexpr const char* kObjectName = "Test Ad";
    static constexpr const char* kCloseButtonName = "ad_close";
    static constexpr const char* kClickButtonName = "ad_click";

    struct Spec {
        AdNetwork network = AdNetwork::AdMob;
        AdKind kind = AdKind::Interstitial;
        double closeAfterSeconds = 3.0;
        double rewardAfterSeconds = -1.0;  // rewarded videos only
    };
    struct Listener {
        std::function<void()> onClicked;
        std::function<void()> onRewarded;
        // Once: true when the player closed it, false when it went away otherwise.
        std::function<void(bool byPlayer)> onClosed;
    };

    static TestAdScreen& Build(Engine::World& world, const Spec& spec, Listener listener);

    const Spec& spec() const { return m_Spec; }
    // The close button shows.
    bool CanClose() const { return m_CanClose; }
    bool HasRewarded() const { return m_Rewarded; }
    // What the close button does; nothing until it shows. A second call does nothing.
    void Close();
    // What the ad button does.
    void Click();
    // Drops the listener, for an owner that goes away before the screen.
    void Detach() { m_Listener = {}; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();
    // Fits the "Safe Area" child, which holds everything but the backdrop, to the platform's
    // safe area.
    void PlaceSafeArea();

    Spec m_Spec;
    Listener m_Listener;
    Engine::Canvas* m_Canvas = nullptr;
    Engine::RectTransform* m_SafeArea = nullptr;
    Engine::Vec2 m_PlacedFor{};
    Engine::Rect m_PlacedSafeArea{};
    double m_ShownAt = 0.0;
    Engine::GameObject* m_CloseButton = nullptr;
    Engine::Text* m_CloseLabel = nullptr;
    Engine::Text* m_Countdown = nullptr;
    int m_ShownSeconds = -1;
    bool m_CanClose = false;
    bool m_Rewarded = false;
    bool m_Closed = false;
};

}  // namespace Sdk
