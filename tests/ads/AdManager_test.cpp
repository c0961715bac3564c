// The ad manager's walk of the priority lists (15 s of real time per provider, unknown names
// skipped at once, a load reported inside the request), its shows and queries, the closed
// interstitial on focus regain, the rewarded outcome on the next frame, and its settings texts:
// seeded from the resources when the store is empty, and bad texts that leave ads unavailable
// with a warning instead of a crash.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"
#include "tests/ads/AdRig.h"
#include "tests/support/DeepJson.h"

namespace Tessel {
namespace {

using Testing::AdRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A network whose answers the test scripts: per kind, whether a load is already there (reported
// inside the request), fails at once, or waits for the test to answer.
class ScriptedNetwork : public IAdController {
public:
    // Wait keeps the callback until the test calls Report. The two AtOnce answers make Request
    // call Report before it returns, so the manager gets its answer while its own request call is
    // still running.
    enum class Answer { Wait, LoadedAtOnce, FailAtOnce };
    // A test may set `loaded` directly, without Report: the queries then say an ad is there
    // although no request was made and no callback ran.
    struct Kind {
        Answer answer = Answer::Wait;
        bool loaded = false;
        int requests = 0;
        int shows = 0;
        LoadCallback callback;
    };

    explicit ScriptedNetwork(std::string name) : name(std::move(name)) {}

    // Keeps the settings entry the manager chose for this adapter, so a test can tell an adapter's
    // own ids from the fallback ones.
    void Init(AdManager* owner, const AdSettingByProvider& given) override {
        manager = owner;
        settings = given;
    }
    void RequestBanner(LoadCallback onLoaded) override { Request(banner, std::move(onLoaded)); }
    bool IsBannerLoaded() override { return banner.loaded; }
    void ShowBanner() override { ++banner.shows; }
    void HideBanner() override { ++bannerHides; }
    void RequestInterstitial(LoadCallback onLoaded) override {
        Request(interstitial, std::move(onLoaded));
    }
    bool IsInterstitialLoaded() override { return interstitial.loaded; }
    // Showing leaves `loaded` true, so the ad is not spent: it counts as available until the test
    // or a failed report changes it.
    void ShowInterstitial() override { ++interstitial.shows; }
    void RequestRewardedVideo(LoadCallback onLoaded) override {
        Request(rewarded, std::move(onLoaded));
    }
    bool IsRewardedVideoLoaded() override { return rewarded.loaded; }
    void ShowRewardedVideo() override { ++rewarded.shows; }
    void OnApplicationPause(bool isPaused) override { pauses.push_back(isPaused); }
    // Counted twice because `disposals` goes away with the network, while the count behind
    // `disposedCount` can still be read afterwards.
    void Dispose() override {
        ++disposals;
        if (disposedCount != nullptr)
            ++*disposedCount;
    }

    // The network reports a load now.
    static void Report(Kind& kind, bool loaded) {
        // Set before the callback runs, so a manager that queries or shows the ad from inside the
        // callback already sees the new state.
        kind.loaded = loaded;
        // The callback is empty until the first request. It stays stored after a report, so a test
        // can report again later through the same callback, as with a provider whose time has run
        // out.
        if (kind.callback)
            kind.callback(loaded);
    }

    std::string name;
    AdManager* manager = nullptr;
    AdSettingByProvider settings;
    Kind banner, interstitial, rewarded;
    int bannerHides = 0;
    int disposals = 0;
    int* disposedCount = nullptr;  // outlives the network
    std::vector<bool> pauses;

private:
    static void Request(Kind& kind, LoadCallback onLoaded) {
        ++kind.requests;
        // Stored before any answer is given, because Report calls the stored callback. A new
        // request replaces the callback of the one before it.
        kind.callback = std::move(onLoaded);
        if (kind.answer == Answer::LoadedAtOnce)
            Report(kind, true);
        else if (kind.answer == Answer::FailAtOnce)
            Report(kind, false);
    }
};

// Only admob and unity have entries, admob first, and their ids differ ("i" against "ui"), so an
// adapter for any other provider shows by its ids that it fell back to the first entry.
const char* kIds =
    R"({"settings": [{"provider": "admob", "gameId": "", "bannerId": "b", "interstitialId": "i",
                      "rewardedVideoId": "r"},
                     {"provider": "unity", "gameId": "g", "bannerId": "ub",
                      "interstitialId": "ui", "rewardedVideoId": "ur"}]})";

class AdManagerTest : public ::testing::Test, public AdRig {
protected:
    // Installs scripted networks; `script` may set their answers before Init.
    void UseScriptedNetworks() {
        // Has to be installed before the manager's Init, which is when the adapters are made. The
        // lambda writes into this fixture through `this`.
        AdManager::SetControllerFactory([this](std::string_view name) {
            auto network = std::make_unique<ScriptedNetwork>(std::string(name));
            network->disposedCount = &disposed;
            // The factory's caller takes ownership of the network, so the map keeps only a raw
            // pointer, valid as long as that owner keeps it. Making a network of the same name
            // again replaces the entry.
            networks[std::string(name)] = network.get();
            return network;
        });
    }
    // The order matters: the factory and both stored texts must be in place before InitManager,
    // which uses them. Answers are set after Start and before the first request.
    void Start(const std::string& priority) {
        UseScriptedNetworks();
        StoreSettings(priority, kIds);
        InitManager();
    }
    // `at` throws for a name that no adapter was made for, where operator[] would add a null
    // pointer.
    ScriptedNetwork& Net(const std::string& name) { return *networks.at(name); }

    std::map<std::string, ScriptedNetwork*> networks;
    int disposed = 0;
};

TEST_F(AdManagerTest, AnUnknownFirstNameIsSkippedAndTheNextProviderIsAskedAtOnce) {
    Start(R"({"banner": [], "interstitial": ["mopub", "admob"], "rewardedVideo": []})");
    manager->RequestInterstitial();
    EXPECT_EQ(Net("admob").interstitial.requests, 1) << "asked inside the request, no wait";
    // Admob's answer is Wait, so the walk is still open on its turn.
    EXPECT_TRUE(manager->IsRequestingInterstitial());
}

TEST_F(AdManagerTest, AFailingProviderStillHasItsFifteenSecondsBeforeTheNextIsAsked) {
    Start(R"({"banner": [], "interstitial": ["admob", "unity"], "rewardedVideo": []})");
    networks.at("admob")->interstitial.answer = ScriptedNetwork::Answer::FailAtOnce;
    manager->RequestInterstitial();
    // 14.9 s and then 0.2 s make 15.1 s, so the two checks stand on either side of the 15 s limit.
    Seconds(14.9);  // each provider has 15 s of real time
    EXPECT_EQ(Net("unity").interstitial.requests, 0);
    Seconds(0.2);
    EXPECT_EQ(Net("unity").interstitial.requests, 1);

    // A late report from the provider whose time ran out changes nothing.
    ScriptedNetwork::Report(Net("admob").interstitial, true);
    // The report did set admob's `loaded` to true, so these frames give the walk the chance to end
    // wrongly on it.
    Frames(2);
    EXPECT_TRUE(manager->IsRequestingInterstitial()) << "still waiting for unity";
    ScriptedNetwork::Report(Net("unity").interstitial, true);
    Frames(1);
    EXPECT_FALSE(manager->IsRequestingInterstitial());
    EXPECT_EQ(Net("admob").interstitial.shows + Net("unity").interstitial.shows, 0)
        << "an interstitial request shows nothing";
}

TEST_F(AdManagerTest, AnExhaustedListEndsSilentlyAndNothingRetriesOnItsOwn) {
    Start(R"({"banner": ["admob"], "interstitial": [], "rewardedVideo": []})");
    manager->RequestBanner();
    // Admob never answers, so its 15 s run out, and with one name in the list the walk is over
    // before 16 s.
    Seconds(16.0);
    EXPECT_FALSE(manager->IsRequestingBanner());
    // Room for two more turns of 15 s, so a retry would raise the request count above 1.
    Seconds(30.0);
    EXPECT_EQ(Net("admob").banner.requests, 1);
}

TEST_F(AdManagerTest, ABannerReportedInsideTheRequestIsShownBeforeTheRequestReturns) {
    Start(R"({"banner": ["unity", "admob"], "interstitial": [], "rewardedVideo": []})");
    Net("unity").banner.answer = ScriptedNetwork::Answer::LoadedAtOnce;
    // No frame runs between this call and the checks, so whatever they see happened inside the
    // request.
    manager->RequestBanner();
    EXPECT_EQ(Net("unity").banner.shows, 1);
    EXPECT_FALSE(manager->IsRequestingBanner());
    EXPECT_EQ(Net("admob").banner.requests, 0);
}

TEST_F(AdManagerTest, ARequestWhileOneRunsStartsNoSecondWalk) {
    Start(R"({"banner": [], "interstitial": ["admob", "unity"], "rewardedVideo": []})");
    manager->RequestInterstitial();
    // One repeat comes before any frame has run and the next one a second into admob's turn, so
    // both moments are covered.
    manager->RequestInterstitial();
    Seconds(1.0);
    manager->RequestInterstitial();
    EXPECT_EQ(Net("admob").interstitial.requests, 1);
}

TEST_F(AdManagerTest, ShowsPickTheFirstLoadedProviderInPriorityOrder) {
    // The rewarded list has the opposite order, but only admob gets a rewarded video below, so
    // unity, though first there, has to be passed over.
    Start(R"({"banner": ["admob", "unity"], "interstitial": ["admob", "unity"],
              "rewardedVideo": ["unity", "admob"]})");
    EXPECT_FALSE(manager->IsInterstitialLoaded());
    manager->ShowInterstitial();
    EXPECT_FALSE(manager->IsShowingInterstitial()) << "nothing loaded: no flag changes";

    // Set without a report, as no request is running: the shows go by what the adapters answer at
    // that moment, not by an earlier request.
    Net("unity").interstitial.loaded = true;
    Net("admob").rewarded.loaded = true;
    Net("unity").banner.loaded = true;
    EXPECT_TRUE(manager->IsInterstitialLoaded());
    manager->ShowInterstitial();
    manager->ShowBanner();
    manager->ShowRewardedVideo();
    EXPECT_EQ(Net("unity").interstitial.shows, 1);
    EXPECT_EQ(Net("unity").banner.shows, 1);
    EXPECT_EQ(Net("admob").rewarded.shows, 1);
    EXPECT_TRUE(manager->IsShowingInterstitial());

    // Unity's interstitial still counts as loaded after its show, so admob is picked for its place
    // in the list and not because it is the only one left.
    Net("admob").interstitial.loaded = true;
    manager->ShowInterstitial();
    EXPECT_EQ(Net("admob").interstitial.shows, 1) << "the higher priority wins once loaded";

    manager->HideBanner();
    EXPECT_EQ(Net("admob").bannerHides + Net("unity").bannerHides, 2) << "loaded or not";
}

TEST_F(AdManagerTest, AShownInterstitialIsReportedClosedOnceWhenFocusReturns) {
    Start(R"({"banner": [], "interstitial": ["admob"], "rewardedVideo": []})");
    int closes = 0;
    manager->onClosedInterstitial.Add([&closes] { ++closes; });
    Net("admob").interstitial.loaded = true;
    manager->ShowInterstitial();
    world->BroadcastFocus(false);
    EXPECT_EQ(closes, 0) << "losing focus does nothing";
    // The scripted network never reports a close itself, so the regain alone raises the event.
    world->BroadcastFocus(true);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(manager->IsShowingInterstitial());
    world->BroadcastFocus(true);
    EXPECT_EQ(closes, 1) << "a second regain raises nothing";
}

TEST_F(AdManagerTest, ARewardedOutcomeIsDeliveredOnTheNextFrameAndStartsTheNextRequest) {
    Start(R"({"banner": [], "interstitial": [], "rewardedVideo": ["admob"]})");
    std::vector<bool> outcomes;
    manager->onWatchVideoReward.Add([&outcomes](bool succeed) { outcomes.push_back(succeed); });
    // Both passes use one manager, so each must leave no request running, or the next pass would
    // not see its request count go up.
    for (bool earned : {false, true}) {
        SCOPED_TRACE(earned ? "earned" : "skipped");
        outcomes.clear();
        const int requestsBefore = Net("admob").rewarded.requests;
        Net("admob").rewarded.loaded = true;
        manager->ShowRewardedVideo();
        // Called by the test in the network's place; the manager holds the outcome until the next
        // frame.
        manager->HandleOnWatchVideoReward(earned);
        EXPECT_THAT(outcomes, IsEmpty()) << "never from inside the network's event";
        Frames(1);
        EXPECT_THAT(outcomes, ElementsAre(earned));
        EXPECT_EQ(Net("admob").rewarded.requests, requestsBefore + 1);
        EXPECT_EQ(manager->watchRewardedVideoState(), WatchRewardedVideoState::NONE);
        Frames(1);
        EXPECT_THAT(outcomes, ElementsAre(earned)) << "delivered once";
        // Clears `loaded` and answers the follow-up request. A failure does not shorten the
        // provider's turn, so the full 15 s still have to pass.
        ScriptedNetwork::Report(Net("admob").rewarded, false);
        Seconds(15.5);  // let the new walk end
    }
}

TEST_F(AdManagerTest, EachShowDeliversOnlyItsOwnFirstOutcome) {
    Start(R"({"banner": [], "interstitial": [], "rewardedVideo": ["admob"]})");
    std::vector<bool> outcomes;
    manager->onWatchVideoReward.Add([&outcomes](bool succeed) { outcomes.push_back(succeed); });
    // A report with no video showing (a close after the outcome went out) is no later show's.
    manager->HandleOnWatchVideoReward(true);
    Frames(3);
    EXPECT_THAT(outcomes, IsEmpty());
    Net("admob").rewarded.loaded = true;
    manager->ShowRewardedVideo();
    Frames(3);
    EXPECT_THAT(outcomes, IsEmpty()) << "the earlier report is not this show's";

    // Two reports of one show before its delivery: the first is the outcome.
    manager->HandleOnWatchVideoReward(false);
    // If the last report won, the outcome would be true; if both were delivered, there would be
    // two entries. Three frames leave time for a second delivery to show.
    manager->HandleOnWatchVideoReward(true);
    Frames(3);
    EXPECT_THAT(outcomes, ElementsAre(false));
}

TEST_F(AdManagerTest, AClickRaisesTheEventAndPauseReachesEveryAdapter) {
    Start(R"({"banner": [], "interstitial": [], "rewardedVideo": []})");
    int clicks = 0;
    manager->onAdsClicked.Add([&clicks] { ++clicks; });
    manager->HandleOnAdsClicked();
    EXPECT_EQ(clicks, 1);
    world->BroadcastPause(true);
    for (const char* name : AdManager::kProviderNames)
        EXPECT_THAT(Net(name).pauses, ElementsAre(true)) << name;
}

TEST_F(AdManagerTest, AdaptersGetTheirOwnIdsOrTheFirstEntrysAndAreDisposedWithTheManager) {
    Start(R"({"banner": [], "interstitial": [], "rewardedVideo": []})");
    EXPECT_EQ(Net("unity").settings.interstitialId, "ui");
    EXPECT_EQ(Net("iron").settings.interstitialId, "i") << "no entry of its own: admob's";
    EXPECT_EQ(Net("iron").settings.provider, "admob");
    world->Destroy(manager->GetGameObject());
    // From here on the pointers in `networks` may dangle, so only the fixture's own count is read.
    Frames(1);
    EXPECT_EQ(disposed, 4);
}

TEST_F(AdManagerTest, EmptyStoredSettingsAreSeededFromTheResourcesAndReadFromTheStoreNextTime) {
    UseScriptedNetworks();
    // Nothing is stored first, which is why this test does not use Start.
    InitManager();
    const std::string priority = Engine::Resources::LoadText("ad_priority_settings").value();
    const std::string ids = Engine::Resources::LoadText("ad_id_settings").value();
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_AD_PRIORITY_SETTINGS, ""), priority);
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_AD_ID_SETTINGS, ""), ids);
    EXPECT_EQ(manager->prioritySettings().interstitial.front(), "admob");
    EXPECT_EQ(manager->settings().settings.size(), 4u);

    // A later launch reads what the store holds (remote configuration may have replaced it).
    StoreSettings(R"({"banner": ["iron"], "interstitial": ["unity"], "rewardedVideo": []})", ids);
    // A second Init on the same manager stands in for the later launch and must replace the lists
    // read before.
    manager->Init();
    EXPECT_THAT(manager->prioritySettings().interstitial, ElementsAre("unity"));
}

TEST_F(AdManagerTest, BadSettingsTextsWarnAndLeaveAdsUnavailableWithoutACrash) {
    struct Case {
        const char* name;
        std::string priority;
        std::string ids;
        const char* warning;  // part of the expected warning
        // True where a usable list remains: the resource's own, or the stored one with its bad
        // name left out, so that "admob" after the 3 is still asked.
        bool interstitialsAsked;
    };
    const std::string goodPriority =
        R"({"banner": ["admob"], "interstitial": ["admob"], "rewardedVideo": ["admob"]})";
    const Case cases[] = {
        {"priority lists missing", R"({"banner": ["admob"]})", kIds, "has no \"interstitial\"",
         false},
        {"a list that is not a list", R"({"banner": [], "interstitial": "admob",
          "rewardedVideo": []})",
         kIds, "\"interstitial\" is not a list", false},
        {"an empty id list", goodPriority, R"({"settings": []})", "hold no provider", false},
        {"ids without the list", goodPriority, R"({"ids": []})", "has no \"settings\"", false},
        {"nested past the bound: the resource's lists serve", Testing::WithDeepMember(goodPriority),
         kIds, "nested deeper than 64 levels", true},
        {"names that are not text", R"({"banner": [], "interstitial": [3, "admob"],
          "rewardedVideo": []})",
         kIds, "holds 3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the pointers of the case before, so finding "admob" below means that this case's
        // Init made the adapter.
        networks.clear();
        UseScriptedNetworks();
        StoreSettings(c.priority, c.ids);
        // Starts before Init, since the warnings about the texts come from there.
        ScopedLogCapture log;
        if (manager == nullptr)
            InitManager();
        else
            manager->Init();
        AdManager& ads = *manager;
        ads.RequestInterstitial();
        // Nothing is loaded in these cases, and with bad texts there may be no adapter at all; the
        // call must still return.
        ads.ShowInterstitial();
        EXPECT_FALSE(ads.IsInterstitialLoaded());
        const auto warnings = log.Lines(Logger::Level::Warning);
        EXPECT_TRUE(std::any_of(
            warnings.begin(), warnings.end(),
            [&](const std::string& line) { return line.find(c.warning) != std::string::npos; }))
            << "warnings: " << ::testing::PrintToString(warnings);
        // The count is checked first because Net throws when no adapter was made.
        const bool asked = networks.count("admob") != 0 && Net("admob").interstitial.requests > 0;
        EXPECT_EQ(asked, c.interstitialsAsked);
        // Gives a provider asked in this case its whole 15 s turn before the next case sets up the
        // same manager again.
        Seconds(15.5);
    }
}

TEST_F(AdManagerTest, AStoredTextThatIsNotJsonIsTreatedAsAbsent) {
    UseScriptedNetworks();
    // The first text does not parse; the second is valid JSON but an array instead of an object.
    // Each gives one warning, hence the two expected below.
    StoreSettings("{not json", "[1, 2]");
    ScopedLogCapture log;
    InitManager();
    EXPECT_EQ(log.Lines(Logger::Level::Warning).size(), 2u);
    EXPECT_EQ(manager->prioritySettings().interstitial.front(), "admob") << "the resource's";
    EXPECT_EQ(manager->settings().settings.size(), 4u);
    // The bad text in the store has been overwritten with the resource's, so the next launch reads
    // a usable one.
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_AD_ID_SETTINGS, ""),
              Engine::Resources::LoadText("ad_id_settings").value());
}

}  // namespace
}  // namespace Tessel
