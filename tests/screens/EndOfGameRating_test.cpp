// The rating prompt: its buttons through touches, the store address built from the package
// identifier, the rated flag, and the screen type when nothing can open the store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "tests/screens/EndOfGameFixture.h"

using namespace Tessel;
using namespace Tessel::Testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr int kFadeFrames = 12;  // 0.2 s at 60 fps

// Leaves the popup fully faded in with its events and sounds already taken, so the exact matches
// in the tests see only what the press caused.
void ShowRating(EndOfGameSession& session) {
    session.Rating().Show();
    session.RunFrames(kFadeFrames);
    EXPECT_THAT(session.TakeEvents(), ElementsAre("show_popup_rate"));
    session.TakeSounds();
}

}  // namespace

// The rated flag records the player's choice, not the outcome, so it is 1 in both cases, while the
// screen type and the store event depend on the page opening.
TEST(EndOfGameRating, RateNowOpensTheStorePageAndRemembersTheRatingWhetherOrNotItOpened) {
    struct Case {
        bool storeOpens;
        ScreenType screenTypeAfter;  // a page that opened takes focus away; one that did not, not
        size_t warnings;
    };
    for (const Case& c : {Case{true, ScreenType::RATING, 0}, Case{false, ScreenType::NORMAL, 1}}) {
        SCOPED_TRACE(c.storeOpens ? "the store opens" : "nothing can open the store");
        // Preferences start empty with each session, so the flag found below was written by this
        // case's press.
        EndOfGameSession session;
        session.Backend().SetOpenUrlSucceeds(c.storeOpens);
        ShowRating(session);
        ScopedLogCapture log;

        session.Tap("rate_now");

        // The address is recorded even when the backend refuses it, so both cases expect the same
        // request.
        EXPECT_THAT(session.Backend().OpenedUrls(),
                    ElementsAre("market://details?id=com.tessel.game"));
        if (c.storeOpens) {
            EXPECT_THAT(session.TakeEvents(), ElementsAre("Button_rate_5star", "open_store"));
        } else {
            EXPECT_THAT(session.TakeEvents(), ElementsAre("Button_rate_5star"))
                << "no store visit is counted when no page opened";
        }
        EXPECT_THAT(session.TakeSounds(), ElementsAre("click.wav"));
        EXPECT_EQ(session.Game().screenType(), c.screenTypeAfter);
        // The default of 0 makes a flag that was never written fail the check.
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_RATED_5_STARS, 0), 1);
        const std::vector<std::string> warnings = log.Lines(Logger::Level::Warning);
        ASSERT_EQ(warnings.size(), c.warnings);
        // The case in which the store opens expects no warnings, so there is no first element to
        // read.
        if (!warnings.empty()) {
            EXPECT_THAT(warnings[0], HasSubstr("market://details?id=com.tessel.game"));
        }
        session.RunFrames(kFadeFrames);
        EXPECT_FALSE(session.Rating().canvas()->Enabled()) << "hidden after its fade-out";
    }
}

// Hiding must leave no trace that would count as a rating or a store visit.
TEST(EndOfGameRating, RemindLaterOnlyHidesThePopup) {
    EndOfGameSession session;
    ShowRating(session);

    session.Tap("remind_later");
    session.RunFrames(kFadeFrames);

    EXPECT_THAT(session.TakeEvents(), ElementsAre("Button_Remind_later"));
    EXPECT_THAT(session.TakeSounds(), ElementsAre("click.wav"));
    EXPECT_THAT(session.Backend().OpenedUrls(), IsEmpty());
    // HasKey is stricter than reading the value: it would also catch a stored 0.
    EXPECT_FALSE(PrefsUtils::HasKey(Consts::PREFS_RATED_5_STARS));
    EXPECT_EQ(session.Game().screenType(), ScreenType::NORMAL);
    EXPECT_FALSE(session.Rating().canvas()->Enabled());
    EXPECT_FALSE(session.ButtonCentre("rate_now").has_value());
}

TEST(EndOfGameRating, TheStoreAddressFollowsThePackageIdentifierSetting) {
    EndOfGameSession session;
    // The popup is already built and configured here, so the test passes only if the address is
    // put together after start-up from the current identifier. Set before the press, which is what
    // requests the page.
    session.Rating().SetPackageIdentifier("org.example.blocks");
    ShowRating(session);
    session.Tap("rate_now");
    EXPECT_THAT(session.Backend().OpenedUrls(),
                ElementsAre("market://details?id=org.example.blocks"));
}
