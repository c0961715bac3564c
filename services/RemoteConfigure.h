#pragma once
// The app's remote configuration (Firebase Remote Config through Sdk::RemoteConfig). One fetch
// per launch, started by the game manager's start-up once Firebase is ready (`hasFetched` =
// false, then FetchData()). A successful fetch copies four values, as text, into the preferences
// store, where the ad manager and the notification controller read them when they start: a
// value fetched in this launch takes effect at the next one. A failed, throttled, cancelled or
// pending fetch changes nothing stored.
//
// Remote values are data: they are stored as text and never run. Each is read, before it is
// stored, by the reader that will use it at the next launch; a value that reader cannot use
// whole (over kMaxValueBytes, not JSON, nested too deep, of the wrong shape, an entry of the
// wrong kind) is refused with a warning and the stored value kept, so a bad download never
// replaces a good value. An empty value is stored: it sends its reader back to the built-in
// text.
//
// The fetch's answer comes back on the main thread (the dispatcher's drain at the start of a
// frame); this component looks itself up then, so an answer that arrives after it is gone does
// nothing. Main thread only.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/Consts.h"
#include "foundation/Singleton.h"

namespace Sdk {
class FetchTask;
}

namespace Tessel {

class RemoteConfigure : public Singleton<RemoteConfigure> {
public:
    static constexpr const char* kTypeName = "Tessel::RemoteConfigure";
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;

    // Remote key -> preference key, in the order SaveRemoteData copies them.
    struct CopiedKey {
        const char* remoteKey;
        const char* prefsKey;
    };
    static constexpr std::array<CopiedKey, 4> kCopiedKeys = {{
        {"notification_contents", Consts::PREFS_NOTIFICATION_CONTENTS},
        {"notification_times", Consts::PREFS_NOTIFICATION_TIMES},
        {"ad_id_settings", Consts::PREFS_AD_ID_SETTINGS},
        {"ad_priority_settings", Consts::PREFS_AD_PRIORITY_SETTINGS},
    }};

    // Set to false by whoever starts a fetch, true once its answer has been handled, whatever
    // the outcome.
    bool hasFetched = false;

    // Why the value fetched for `remoteKey` (one of kCopiedKeys) must not be stored, or empty
    // when it reads whole with the reader that will use it.
    static std::string CheckRemoteValue(std::string_view remoteKey, std::string_view value);

    // hasFetched = false, then FetchData().
    void Initialize();
    // Logs "Remote is fetching data..." and starts a fetch that never reuses cached values.
    void FetchData();

    // The AdMob unit ids kept in the preferences store, or the app's defaults
    // (resources/data/services.json) when nothing is stored there.
    std::string GetLocalInterstitialId() const;
    std::string GetLocalBannerId() const;

    // Built-in unit ids, used when the settings file has none.
    static constexpr const char* kBuiltInInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kBuiltInBannerId = "ca-app-pub-3940256099942544/6300978111";

protected:
    void Awake() override;

private:
    static std::string GetInterstitialKey() { return "ads_admob_full_id"; }
    static std::string GetRemoteInterstitialId();
    static std::string GetBannerKey() { return "ads_banner_android"; }
    static std::string GetRemoteBannerId();

    void FetchComplete(const Sdk::FetchTask& fetchTask);
    void SaveRemoteData();

    std::string m_DefaultInterstitialId = kBuiltInInterstitialId;
    std::string m_DefaultBannerId = kBuiltInBannerId;
};

}  // namespace Tessel
