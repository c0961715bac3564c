/*
 * Fetches remote values, tries each one with the parser that will later consume it, and copies
 * those that pass into the preferences store. Control runs from Initialize through FetchData to an
 * asynchronous answer in FetchComplete, which calls SaveRemoteData only when the service reports a
 * successful last fetch. The fetched set has to be activated before SaveRemoteData reads it. Awake
 * works apart from the fetch: it resolves the two default unit ids that the local id getters fall
 * back on.
 */
#include "services/RemoteConfigure.h"

#include <cassert>
#include <chrono>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/AdSettings.h"
#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "sdk/firebase/RemoteConfig.h"
#include "services/NotificationSettings.h"

namespace Tessel {

namespace {

constexpr const char* kSettingsPath = "data/services.json";

// A default unit id from the settings file's "admob" object; `fallback` when it has none.
std::string ReadDefaultId(const std::optional<nlohmann::json>& settings, const char* key,
                          const char* fallback) {
    // Absent settings are not logged here, because Awake has already reported a file that does not
    // parse.
    if (!settings)
        return fallback;
    const auto admob = settings->find("admob");
    if (admob == settings->end())
        return fallback;
    // A value that is not an object is mapped to end(), so the next test covers both a wrong kind
    // and a missing key: {"admob": 5} gives the fallback.
    const auto id = admob->is_object() ? admob->find(key) : admob->end();
    if (id == admob->end())
        return fallback;
    // An entry that is present but unusable is logged, unlike a missing one, which is a normal way
    // to ask for the fallback.
    if (!id->is_string() || id->get<std::string>().empty()) {
        Logger::e(
            fmt::format("{}: \"admob\".\"{}\" must be a unit id text; using the built-in "
                        "one",
                        kSettingsPath, key));
        return fallback;
    }
    return id->get<std::string>();
}

// The first problem `read` reports for a text, or empty. `read` is the reader the value's user
// runs, collecting its problems instead of logging them.
template <class Read>
std::string FirstProblem(Read read) {
    std::vector<std::string> problems;
    // A reader may fail without naming a reason. The generic text keeps that failure from looking
    // like the empty result that means "no problem".
    if (!read(problems) && problems.empty())
        problems.push_back("it does not read");
    // Reported problems count even when the reader returned true. A times document holding
    // "25:00:00" still reads, with the fallback in that place, but its problem makes the whole
    // value refused.
    return problems.empty() ? std::string() : problems.front();
}

}  // namespace

std::string RemoteConfigure::CheckRemoteValue(std::string_view remoteKey, std::string_view value) {
    // Checked first so that an oversized text never reaches a parser. Exactly 65536 bytes pass;
    // 65537 are refused.
    if (value.size() > kMaxValueBytes)
        return fmt::format("it is {} bytes, more than {}", value.size(), kMaxValueBytes);
    // Returns before the readers run, because they would refuse an empty text as not being JSON.
    if (value.empty())
        return {};
    const std::string_view key = remoteKey;
    if (key == "notification_contents") {
        return FirstProblem([&](std::vector<std::string>& problems) {
            std::vector<NotificationContent> contents;
            return ReadNotificationContents(value, contents, &problems);
        });
    }
    if (key == "notification_times") {
        return FirstProblem([&](std::vector<std::string>& problems) {
            std::vector<NotificationTime> times;
            // The fallback time has no effect on the outcome: the parsed list is discarded, and a
            // bad time is already recorded in `problems`.
            return ReadNotificationTimes(value, std::chrono::seconds{0}, times, &problems);
        });
    }
    if (key == "ad_id_settings") {
        return FirstProblem([&](std::vector<std::string>& problems) {
            return ParseAdSettings(value, problems).has_value();
        });
    }
    if (key == "ad_priority_settings") {
        return FirstProblem([&](std::vector<std::string>& problems) {
            return ParseAdPrioritySettings(value, problems).has_value();
        });
    }
    // Reached only when a key has no branch above. With asserts compiled out, the returned text
    // still makes SaveRemoteData refuse the value, so an unchecked one is not stored.
    assert(false && "CheckRemoteValue: add a reader for every key of kCopiedKeys");
    return "no reader for this key";
}

void RemoteConfigure::Awake() {
    Singleton::Awake();
    // The base Awake can leave this component destroyed, so the check has to follow it.
    if (IsDestroyed())
        return;
    // Stays empty when the file cannot be read or parsed, which makes both ReadDefaultId calls
    // below return the built-in ids.
    std::optional<nlohmann::json> settings;
    if (const std::optional<std::string> text = Engine::Resources::ReadFile(kSettingsPath)) {
        std::string error;
        settings = Engine::ParseJsonObject(*text, &error);
        if (!settings)
            Logger::e(
                fmt::format("{}: {}; using the built-in AdMob unit ids", kSettingsPath, error));
    }
    m_DefaultInterstitialId =
        ReadDefaultId(settings, "defaultInterstitialId", kBuiltInInterstitialId);
    m_DefaultBannerId = ReadDefaultId(settings, "defaultBannerId", kBuiltInBannerId);
}

void RemoteConfigure::Initialize() {
    // Cleared before the fetch starts, so that it cannot overwrite the true that FetchComplete
    // sets. FetchData does not clear it itself.
    hasFetched = false;
    FetchData();
}

void RemoteConfigure::FetchData() {
    Logger::d("Remote is fetching data...");
    // The answer may come after this component is gone (a scene reload): look it up then.
    Sdk::RemoteConfig::Get().FetchAsync(std::chrono::seconds{0}, [](const Sdk::FetchTask& task) {
        if (RemoteConfigure::s_InstanceExists())
            RemoteConfigure::Instance()->FetchComplete(task);
    });
}

void RemoteConfigure::FetchComplete(const Sdk::FetchTask& fetchTask) {
    // The task's state only selects a log line; whether anything is stored depends on
    // lastFetchStatus below.
    if (fetchTask.IsCanceled()) {
        Logger::d("Fetch canceled.");
    } else if (fetchTask.IsFaulted()) {
        Logger::d("Fetch encountered an error.");
    } else if (fetchTask.IsCompleted()) {
        Logger::d("Fetch completed successfully!");
    }

    Sdk::RemoteConfig& remote = Sdk::RemoteConfig::Get();
    const Sdk::ConfigInfo info = remote.Info();
    switch (info.lastFetchStatus) {
        case Sdk::LastFetchStatus::Pending:
            Logger::d("Latest Fetch call still pending.");
            break;
        case Sdk::LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Throttled) {
                Logger::d("Fetch throttled until " +
                          Engine::FormatLocalTime(info.throttledEndTime));
            } else if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Error) {
                Logger::d("Fetch failed for unknown reason");
            }
            break;
        case Sdk::LastFetchStatus::Success:
            // Has to precede SaveRemoteData: Firebase serves fetched values through its getters
            // only after activation.
            remote.Activate();
            Logger::d(fmt::format("Remote data loaded and ready (last fetch time {}).",
                                  Engine::FormatLocalTime(info.fetchTime)));
            break;
    }
    if (info.lastFetchStatus == Sdk::LastFetchStatus::Success)
        SaveRemoteData();
    // Set last, so code that sees true finds the preferences already written.
    hasFetched = true;
}

void RemoteConfigure::SaveRemoteData() {
    Sdk::RemoteConfig& remote = Sdk::RemoteConfig::Get();
    for (const CopiedKey& key : kCopiedKeys) {
        const std::string value = remote.GetString(key.remoteKey);
        if (const std::string problem = CheckRemoteValue(key.remoteKey, value); !problem.empty()) {
            Logger::w(fmt::format("Remote value \"{}\" refused ({}); the stored value is kept",
                                  key.remoteKey, problem));
            // A refusal affects this key alone: if "ad_id_settings" is refused, the other three
            // can still be stored.
            continue;
        }
        PrefsUtils::SetString(key.prefsKey, value);
    }
    PrefsUtils::Save();
}

std::string RemoteConfigure::GetRemoteInterstitialId() {
    const std::string key = GetInterstitialKey();
    return key.empty() ? std::string() : Sdk::RemoteConfig::Get().GetString(key);
}

std::string RemoteConfigure::GetRemoteBannerId() {
    const std::string key = GetBannerKey();
    return key.empty() ? std::string() : Sdk::RemoteConfig::Get().GetString(key);
}

// Until Awake has run, the fallback passed here is the built-in id that the member is initialised
// with.
std::string RemoteConfigure::GetLocalInterstitialId() const {
    return PrefsUtils::GetString(Consts::PREFS_ADS_ADMOB_FULL_ID, m_DefaultInterstitialId);
}

std::string RemoteConfigure::GetLocalBannerId() const {
    return PrefsUtils::GetString(Consts::PREFS_ADS_BANNER_ID, m_DefaultBannerId);
}

}  // namespace Tessel
