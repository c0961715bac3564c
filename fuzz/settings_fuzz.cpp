// Every settings file and stored settings text, each reader given the same document: the app,
// sound, Play Games, layout, ad, simulated ad service (ads.json) and notification settings.

#include <chrono>
#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "app/SceneLayout.h"
#include "fuzz/FuzzSupport.h"
#include "screens/AppSettings.h"
#include "sdk/ads/AdServiceSettings.h"
#include "sdk/playgames/PlayGamesSettings.h"
#include "services/NotificationSettings.h"
#include "services/SoundSettings.h"

// The same bytes go to each reader in turn, whatever format they resemble, so an input that one
// accepts also exercises how the others reject it. The parsed results are not checked: a run fails
// only by crashing, hanging or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tessel;
    Fuzz::Quiet();
    const std::string_view text = Fuzz::AsText(data, size);
    std::string error;
    std::vector<std::string> problems;
    (void)AppSettings::FromJson(text, &error);
    (void)SoundSettings::FromJson(text, &error);
    (void)Sdk::PlayGamesSettings::FromJson(text, problems);
    SceneLayout layout;
    (void)layout.LoadFromJson(std::string(text), &error);
    // Settings that parse are also written back out, so the writer meets whatever values the
    // parser lets through.
    if (const auto priorities = ParseAdPrioritySettings(text, problems))
        (void)ToJson(*priorities);
    if (const auto ids = ParseAdSettings(text, problems))
        (void)ToJson(*ids);
    Sdk::AdServiceSettings service;
    (void)Sdk::AdServiceSettings::ApplyJson(text, "fuzz", service, problems);
    std::vector<NotificationContent> contents;
    ReadNotificationContents(text, contents);
    std::vector<NotificationTime> times;
    ReadNotificationTimes(text, std::chrono::hours(9), times);
    (void)ParseTimeOfDay(text, error);
    // libFuzzer takes 0 as a normal run and may keep the input in its corpus.
    return 0;
}
