#pragma once
// Meta Audience Network as the game uses it, played on the desktop by the simulated ad
// service: the SDK's initialisation and its three ad objects (a banner view, an interstitial
// and a rewarded video), each registered with a scene object and calling back through plain
// delegates that its owner sets. A real binding replaces these classes.
//
// An ad object loads once: after its show (or a failed load) it is no longer valid, and its
// owner disposes it and makes a new one. A rewarded video's reward is validated by the
// network's server: the video calls back "did succeed" when it played to its end. Callbacks run
// on the main thread in a later frame than the call that caused them. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/SimulatedAdService.h"

namespace Engine {
class GameObject;
}

namespace Sdk::AudienceNetwork {

void Initialize();
bool IsInitialized();

enum class AdSize { BANNER_HEIGHT_50, BANNER_HEIGHT_90, RECTANGLE_HEIGHT_250 };
enum class AdPosition { TOP, BOTTOM, CUSTOM };

using Callback = std::function<void()>;
using ErrorCallback = std::function<void(const std::string& error)>;

// What the three ad objects share: a placement, a load through the service, validity, disposal.
class AdObject {
public:
    virtual ~AdObject();
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    // The scene object whose frames deliver the callbacks.
    void Register(const Engine::GameObject& owner) { m_Owner = &owner; }
    void LoadAd();
    // Loaded, not disposed, and (but for a banner, which stays valid while it shows) not yet
    // shown.
    bool IsValid() const { return m_Loaded && !m_Spent && !m_Disposed; }
    void Dispose();
    const std::string& placementId() const { return m_PlacementId; }
    bool IsDisposed() const { return m_Disposed; }

protected:
    AdObject(std::string placementId, AdKind kind)
        : m_PlacementId(std::move(placementId)), m_Kind(kind) {}
    virtual void RaiseLoaded() = 0;
    virtual void RaiseFailed(const std::string& error) = 0;
    // Shows the valid ad full screen, which spends it, then calls `onImpression`; false when
    // it is not valid or another ad is showing.
    bool ShowFullScreen(SimulatedAdService::FullScreenListener listener,
                        const Callback& onImpression);
    // A callback that calls the ad's delegate `member` (as set at that moment) while the ad is
    // not disposed: the ad's screen may outlive it.
    template <class Ad>
    Callback Delegate(Callback Ad::*member) const {
        return [self = std::weak_ptr<AdObject*>(m_Self), member] {
            if (auto object = self.lock()) {
                if (const Callback& delegate = static_cast<Ad*>(*object)->*member)
                    delegate();
            }
        };
    }

    std::string m_PlacementId;
    AdKind m_Kind;
    const Engine::GameObject* m_Owner = nullptr;
    SimulatedAdService::Ticket m_Load = 0;
    bool m_Loaded = false;
    bool m_Spent = false;
    bool m_Disposed = false;
    // Cleared at disposal, so a screen that outlives the object calls nobody.
    std::shared_ptr<AdObject*> m_Self = std::make_shared<AdObject*>(this);
};

class AdView : public AdObject {
public:
    AdView(std::string placementId, AdSize size)
        : AdObject(std::move(placementId), AdKind::Banner), m_Size(size) {}
    ~AdView() override;

    Callback AdViewDidLoad;
    ErrorCallback AdViewDidFailWithError;
    Callback AdViewWillLogImpression;
    Callback AdViewDidClick;

    // Shows the loaded banner at `position`; false when it is not valid.
    bool Show(AdPosition position);
    AdSize size() const { return m_Size; }

private:
    void RaiseLoaded() override;
    void RaiseFailed(const std::string& error) override;
    AdSize m_Size;
};

class InterstitialAd : public AdObject {
public:
    explicit InterstitialAd(std::string placementId)
        : AdObject(std::move(placementId), AdKind::Interstitial) {}

    Callback InterstitialAdDidLoad;
    ErrorCallback InterstitialAdDidFailWithError;
    Callback InterstitialAdWillLogImpression;
    Callback InterstitialAdDidClick;
    Callback InterstitialAdDidClose;
    // The ad's activity went away without the player closing it.
    Callback interstitialAdActivityDestroyed;

    bool Show();

private:
    void RaiseLoaded() override;
    void RaiseFailed(const std::string& error) override;
};

class RewardedVideoAd : public AdObject {
public:
    explicit RewardedVideoAd(std::string placementId)
        : AdObject(std::move(placementId), AdKind::RewardedVideo) {}

    Callback RewardedVideoAdDidLoad;
    ErrorCallback RewardedVideoAdDidFailWithError;
    Callback RewardedVideoAdWillLogImpression;
    Callback RewardedVideoAdDidClick;
    Callback RewardedVideoAdDidSucceed;  // the server validated the reward
    Callback RewardedVideoAdDidFail;     // it did not, or did not answer
    Callback RewardedVideoAdDidClose;
    Callback rewardedVideoAdActivityDestroyed;

    bool Show();

private:
    void RaiseLoaded() override;
    void RaiseFailed(const std::string& error) override;
};

}  // namespace Sdk::AudienceNetwork
