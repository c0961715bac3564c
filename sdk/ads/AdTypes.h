#pragma once
// The four ad networks and the three kinds of ad, as the stand-in ad service and its designer
// data name them. The names are the game's provider names, so one word means one network
// everywhere: "admob", "unity", "facebook" (Meta Audience Network), "iron" (ironSource).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Sdk {

enum class AdNetwork : uint8_t { AdMob = 0, UnityAds = 1, AudienceNetwork = 2, IronSource = 3 };
enum class AdKind : uint8_t { Banner = 0, Interstitial = 1, RewardedVideo = 2 };

inline constexpr std::array<AdNetwork, 4> kAdNetworks = {
    AdNetwork::AdMob, AdNetwork::UnityAds, AdNetwork::AudienceNetwork, AdNetwork::IronSource};
inline constexpr std::array<AdKind, 3> kAdKinds = {AdKind::Banner, AdKind::Interstitial,
                                                   AdKind::RewardedVideo};

// "admob", "unity", "facebook", "iron".
std::string_view AdNetworkKey(AdNetwork network);
// What the test ad shows: "AdMob", "Unity Ads", "Audience Network", "ironSource".
std::string_view AdNetworkTitle(AdNetwork network);
// "banner", "interstitial", "rewardedVideo".
std::string_view AdKindKey(AdKind kind);
// "Banner", "Interstitial", "Rewarded video".
std::string_view AdKindTitle(AdKind kind);
std::optional<AdNetwork> AdNetworkFromKey(std::string_view key);
std::optional<AdKind> AdKindFromKey(std::string_view key);

}  // namespace Sdk
