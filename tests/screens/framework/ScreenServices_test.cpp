// The back key through CancelTrigger (select the cancel control first, or press it at once with
// instantCancelButton), and the service locator.

#include <gmock/gmock.h>

#include "foundation/Logger.h"
#include "screens/framework/CancelTrigger.h"
#include "tests/screens/framework/ScreenFrameworkFixture.h"

using namespace ScreenMgrTest;
using ScreenMgr::CancelTrigger;
using ScreenMgr::ServiceLocator;
using ::testing::HasSubstr;

namespace {

// Builds a one-screen UI whose two buttons carry a CancelTrigger, sends back-key presses, and
// reads the outcome from the event system's selection and a counter raised by the close button's
// listener. BuildWithClose has to run before any press, since it also lets passes elapse so the
// default selection is in place. The locator test needs no screen: it works through one sequence
// on the shared instance, where each step relies on the registrations left by the step before.
class CancelTriggerTest : public ScreenFrameworkTest {
protected:
    void BuildWithClose(bool instant, bool disabled = false) {
        Build({{"Home"}}, "Home", [&] {
            ProbeScreen* home = Screen("Home");
            Engine::Button* first = ButtonOf(home, "First");
            Engine::Button* close = ButtonOf(home, "Second");
            home->cancelSelection = close;
            home->defaultSelection = first;
            // First holds the selection at the start, so its trigger is the one that meets the
            // first back press. The disabled flag goes to this trigger alone; the one on Second
            // stays enabled.
            first->GetGameObject().AddComponent<CancelTrigger>().disableCancelHandler = disabled;
            close->GetGameObject().AddComponent<CancelTrigger>();
            close->onClick().AddListener([this] { ++closes; });
            manager->instantCancelButton = instant;
        });
        Passes();
    }
    int closes = 0;
};

TEST_F(CancelTriggerTest, BackFirstSelectsTheCancelControlThenPressesIt) {
    BuildWithClose(false);
    ProbeScreen* home = Screen("Home");
    ASSERT_EQ(events->currentSelected(), ButtonOf(home, "First"));
    PressBack();
    EXPECT_EQ(events->currentSelected(), ButtonOf(home, "Second"));
    EXPECT_EQ(closes, 0);
    PressBack();
    EXPECT_EQ(closes, 1);
}

TEST_F(CancelTriggerTest, WithInstantCancelButtonBackPressesItAtOnce) {
    BuildWithClose(true);
    PressBack();
    EXPECT_EQ(closes, 1);
    // The selection has not moved, which tells a direct press from the two-step path.
    EXPECT_EQ(events->currentSelected(), ButtonOf(Screen("Home"), "First"));
}

TEST_F(CancelTriggerTest, ADisabledTriggerIgnoresTheBackKey) {
    // Instant mode is on so that one press would otherwise raise closes to 1, as in the test
    // above; the 0 is then due to the disabled flag.
    BuildWithClose(true, /*disabled=*/true);
    PressBack();
    EXPECT_EQ(closes, 0);
}

}  // namespace

namespace LocatorTest {
struct Audio {
    int volume = 0;
};
}  // namespace LocatorTest

namespace {
using LocatorTest::Audio;

TEST(ServiceLocator, RegistersOverwritesGetsAndUnregistersByType) {
    ServiceLocator& locator = ServiceLocator::Instance();
    // The instance is shared by the whole process, so entries left by other tests would upset the
    // first Register and the count of 1 below.
    locator.Clear();
    Audio first, second;
    locator.Register<Audio>(&first);
    EXPECT_EQ(locator.Get<Audio>(), &first);
    try {
        locator.Register<Audio>(&second);
        ADD_FAILURE() << "registered twice";
    } catch (const ScreenMgr::ServiceAlreadyRegisteredException& error) {
        EXPECT_STREQ(error.what(),
                     "A service of that name (LocatorTest::Audio)  has already been registered!");
    }
    // The refused registration left the first entry in place.
    EXPECT_EQ(locator.Get<Audio>(), &first);
    locator.Register<Audio>(&second, /*overwrite=*/true);
    EXPECT_EQ(locator.Get<Audio>(), &second);

    Tessel::ScopedLogCapture log;
    const std::string listing = locator.Debug();
    EXPECT_THAT(listing, ::testing::StartsWith("Debug Services List:\n* LocatorTest::Audio = "));
    // A count of 1 shows that overwriting replaced the entry instead of adding another.
    EXPECT_THAT(listing, ::testing::EndsWith("\nTotal: 1 services registered."));
    EXPECT_EQ(log.Lines().size(), 1u);

    // The locator holds the addresses of locals, so the entry has to go before they do.
    locator.Unregister<Audio>();
    locator.Unregister<Audio>();  // absent: nothing happens
    try {
        locator.Get<Audio>();
        ADD_FAILURE() << "found after unregistering";
    } catch (const ScreenMgr::ServiceNotFoundException& error) {
        EXPECT_THAT(error.what(), HasSubstr("LocatorTest::Audio"));
        EXPECT_THAT(error.what(), HasSubstr("Register services when they are created"));
    }
    EXPECT_EQ(&ServiceLocator::Instance(), &locator) << "one instance";
    EXPECT_THROW(ServiceLocator second_locator, ScreenMgr::CannotHaveTwoInstancesException);
}

}  // namespace
