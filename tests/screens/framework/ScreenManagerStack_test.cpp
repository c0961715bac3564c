// The screen stack: the default screen, priorities and show order, screens that wait below or
// stay visible below, requests dropped while a change is pending, HideAll and HideAllAndShow,
// copies made by ShowPopup, and the not-found errors.

#include <gmock/gmock.h>

#include "engine/pool/Prefab.h"
#include "foundation/Logger.h"
#include "tests/screens/framework/ScreenFrameworkFixture.h"

using namespace ScreenMgrTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Runs ScreenManager through requests to show and hide screens and checks which screen is current,
// what the stack holds, who is visible and who takes input. Requests are applied by an update
// routine that runs in passes, so tests step some frames before they look, except where they check
// what happens at once. Probe screens that hold their transitions stay in mid-animation until the
// test calls OnAnimationInEnd or OnAnimationOutEnd, which makes the states in between observable.
// The last tests cover copies built from a template and the errors for unknown screens.
TEST_F(ScreenFrameworkTest, TheDefaultScreenIsShownAtStartAndTakesInputOnceSettled) {
    Build({{"Home"}, {"Other"}}, "Home");
    EXPECT_EQ(CurrentName(), "Home") << "the update routine's first pass runs at creation";
    Frames(1);
    ProbeScreen* home = Screen("Home");
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_TRUE(home->isVisible);
    EXPECT_TRUE(home->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Interactable(home));
    EXPECT_FALSE(Screen("Other")->GetGameObject().ActiveSelf())
        << "registered screens start hidden";
    EXPECT_EQ(events->currentSelected(), ButtonOf(home, "First")) << "first enabled control";
    EXPECT_EQ(ScreenMgr::ServiceLocator::Instance().Get<ScreenManager>(), manager);
}

// The bottom of the stack comes first in the list. For Popup, Normal, Popup, Normal the result is
// 1, 3, 0, 2: both Normal screens go below both Popups, and inside each pair the earlier one stays
// lower, which is what puts the most recent on top.
TEST(ScreenManagerSort, PrioritiesAscendAndEqualOnesKeepTheirOrder) {
    struct Case {
        std::vector<LayerPriority> shown;  // in show order
        std::vector<int> expected;         // indices into `shown`, bottom first
    };
    using P = LayerPriority;
    const Case cases[] = {
        {{P::Normal, P::Popup, P::Low}, {2, 0, 1}},
        {{P::Popup, P::Normal, P::Popup, P::Normal}, {1, 3, 0, 2}},
        {{P::Alert, P::High, P::Popup, P::Normal, P::Low}, {4, 3, 2, 1, 0}},
        {{P::Normal, P::Normal, P::Normal}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<BaseScreen>> owned;
        std::vector<BaseScreen*> list;
        for (LayerPriority priority : c.shown) {
            owned.push_back(std::make_unique<BaseScreen>());
            owned.back()->layerPriority = priority;
            list.push_back(owned.back().get());
        }
        ScreenManager::InsertionSort(&list);
        std::vector<int> order;
        for (BaseScreen* screen : list) {
            for (size_t i = 0; i < owned.size(); ++i) {
                if (owned[i].get() == screen)
                    order.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(order, c.expected);
    }
    EXPECT_THROW(ScreenManager::InsertionSort(nullptr), std::invalid_argument);
    BaseScreen screen;
    // A null gives 1 on whichever side it stands, so the result tells nothing about order then.
    EXPECT_EQ(ScreenManager::CompareBaseScreens(&screen, nullptr), 1);
    EXPECT_EQ(ScreenManager::CompareBaseScreens(nullptr, &screen), 1);
}

TEST_F(ScreenFrameworkTest, ScreenIdsAreSharedByEveryScreenClassAndCountUp) {
    Build({{"A"}, {"B"}});
    // Only the difference is compared, so the test does not depend on how many screens were made
    // before.
    EXPECT_EQ(Screen("B")->ID, Screen("A")->ID + 1);
}

TEST_F(ScreenFrameworkTest, EqualPrioritiesPutTheMostRecentOnTop) {
    Build({{"Home"}, {"A", LayerPriority::Popup}, {"B", LayerPriority::Popup}}, "Home");
    Passes();
    manager->Show("A");
    Passes();
    manager->Show("B");
    Passes();
    EXPECT_THAT(StackNames(), ElementsAre("Home", "A", "B"));
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_FALSE(Screen("A")->isVisible) << "hideCurrent hides the screen below";
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_TRUE(Screen("A")->isVisible);
}

TEST_F(ScreenFrameworkTest, ALowerPriorityScreenWaitsBelowUntilTheScreensAboveAreGone) {
    Build({{"Home"}, {"Alert", LayerPriority::Alert}, {"Note", LayerPriority::Normal}}, "Home");
    Passes();
    manager->Show("Alert");
    Passes();
    // Note is shown after Alert but has the lower priority, so it is put in the stack between Home
    // and Alert without becoming current. Hiding Alert then uncovers it before Home.
    manager->Show("Note");
    Passes();
    EXPECT_EQ(CurrentName(), "Alert");
    EXPECT_TRUE(Interactable(Screen("Alert")));
    EXPECT_FALSE(Screen("Note")->isVisible);
    EXPECT_THAT(StackNames(), ElementsAre("Home", "Note", "Alert"));
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Note");
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home");
}

TEST_F(ScreenFrameworkTest, AScreenThatKeepsTheOneBelowOnlyTakesItsInputAway) {
    Build({{"Home"}, {"Overlay", LayerPriority::Popup, /*hideCurrent=*/false}}, "Home");
    Passes();
    manager->Show("Overlay");
    Passes();
    ProbeScreen* home = Screen("Home");
    EXPECT_EQ(CurrentName(), "Overlay");
    EXPECT_TRUE(home->isVisible);
    EXPECT_TRUE(home->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Interactable(home));
    EXPECT_EQ(home->animationsOut, 0);
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_TRUE(Interactable(home));
    EXPECT_EQ(home->animationsIn, 1) << "uncovered, not shown again";
}

TEST_F(ScreenFrameworkTest, AKilledScreenStillAnimatingOutStaysDrawnOnTopUnlessToldOtherwise) {
    for (bool keepOnTop : {true, false}) {
        SCOPED_TRACE(keepOnTop ? "keepOnTopWhenHiding" : "not kept on top");
        Build({{"Home"}, {"Sheet", LayerPriority::Popup, true, keepOnTop, /*hold=*/true}}, "Home");
        Passes();
        ProbeScreen* sheet = Screen("Sheet");
        manager->Show("Sheet");
        Passes();
        // The sheet holds its transitions and Hide is ignored while a screen animates in, so the
        // entry has to be finished first.
        sheet->OnAnimationInEnd();
        manager->Hide();
        Passes();
        EXPECT_EQ(CurrentName(), "Home");
        EXPECT_TRUE(sheet->isTransitioningOut);
        // Sibling order is drawing order, so the last child is on top: the leaving sheet if it
        // keeps its place, otherwise Home.
        const auto& children = manager->GetTransform().Children();
        EXPECT_EQ(&children.back()->GetGameObject(),
                  keepOnTop ? &sheet->GetGameObject() : &Screen("Home")->GetGameObject());
        sheet->OnAnimationOutEnd();
        EXPECT_FALSE(sheet->GetGameObject().ActiveSelf());
    }
}

TEST_F(ScreenFrameworkTest, RequestsWhileAChangeIsPendingAreDroppedUnlessForced) {
    Build({{"Home"}, {"A"}, {"B"}}, "Home");
    Passes();
    manager->Show("A");
    // A is still waiting for the next pass, so the request for B is dropped rather than queued.
    manager->Show("B");
    Passes();
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_THAT(StackNames(), ElementsAre("Home", "A"));
    manager->Show("A");  // already on top
    EXPECT_THAT(StackNames(), ElementsAre("Home", "A"));
    manager->Show("B");
    // Forced, so it goes through although B is pending, and both are applied. Home then stands in
    // the stack twice, as its first entry is kept.
    manager->ShowScreen("Home", true);
    Passes();
    EXPECT_THAT(StackNames(), ElementsAre("Home", "A", "B", "Home"));
    EXPECT_EQ(CurrentName(), "Home");
}

TEST_F(ScreenFrameworkTest, HideWhileTheCurrentScreenAnimatesInIsIgnored) {
    Build({{"Home"}, {"Slow", LayerPriority::Normal, true, true, /*hold=*/true}}, "Home");
    Passes();
    manager->Show("Slow");
    Passes();
    ProbeScreen* slow = Screen("Slow");
    ASSERT_TRUE(slow->IsTransitioning());
    EXPECT_FALSE(Interactable(slow)) << "no input while animating";
    // Dropped for good: Slow is still current after its entry ends, and only a second Hide removes
    // it.
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Slow");
    slow->OnAnimationInEnd();
    Frames(1);
    EXPECT_TRUE(Interactable(slow));
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home") << "a killed screen does not hold the switch";
    EXPECT_TRUE(slow->GetGameObject().ActiveSelf()) << "still animating out";
    slow->OnAnimationOutEnd();
    EXPECT_FALSE(slow->GetGameObject().ActiveSelf());
}

// Unlike a killed screen, one that is merely covered makes the next screen wait for its animation
// out: after 18 frames Slow is still current and Next is inactive.
TEST_F(ScreenFrameworkTest, AScreenCoveredWhileAnimatingOutHoldsTheSwitchUntilItEnds) {
    Build({{"Slow", LayerPriority::Normal, true, true, /*hold=*/true}, {"Next"}}, "Slow");
    ProbeScreen* slow = Screen("Slow");
    slow->OnAnimationInEnd();
    Passes();
    manager->Show("Next");
    Passes(3);
    EXPECT_TRUE(slow->isTransitioningOut);
    EXPECT_EQ(CurrentName(), "Slow");
    EXPECT_FALSE(Screen("Next")->GetGameObject().ActiveSelf());
    slow->OnAnimationOutEnd();
    Passes();
    EXPECT_EQ(CurrentName(), "Next");
}

// A and B do not hide what is below them, so all three screens are visible before HideAll;
// otherwise the checks that Home and A vanish would prove nothing.
TEST_F(ScreenFrameworkTest, HideAllHidesEverythingAndTheDefaultScreenComesBack) {
    Build({{"Home"}, {"A", LayerPriority::Popup, false}, {"B", LayerPriority::High, false}},
          "Home");
    Passes();
    manager->Show("A");
    Passes();
    manager->Show("B");
    Passes();
    ASSERT_TRUE(Screen("Home")->isVisible);
    manager->HideAll();
    EXPECT_FALSE(Screen("Home")->isVisible) << "the screens below are hidden at once";
    EXPECT_FALSE(Screen("A")->isVisible);
    EXPECT_TRUE(Screen("B")->isVisible) << "the current one goes at the next pass";
    // The stack is emptied at once, ahead of the full visible change; with no screen left in it,
    // the manager falls back to the default one during the passes below.
    EXPECT_TRUE(StackNames().empty());
    Passes();
    EXPECT_FALSE(Screen("B")->isVisible);
    EXPECT_EQ(CurrentName(), "Home") << "the stack ran empty";
    EXPECT_TRUE(Screen("Home")->isVisible);
}

TEST_F(ScreenFrameworkTest, HideAllAndShowPushesItsScreenHalfASecondAfterTheKill) {
    Build({{"Home"}, {"A"}, {"Menu"}}, "Home");
    Passes();
    manager->Show("A");
    Passes();
    manager->HideAllAndShow("Menu");
    Passes(1);
    EXPECT_EQ(CurrentName(), "(none)");
    // Menu is already in the stack, yet nothing is current: the default screen does not step in
    // during the wait.
    EXPECT_THAT(StackNames(), ElementsAre("Menu"));
    Frames(30);  // 0.5 s of game time
    Passes(1);
    EXPECT_EQ(CurrentName(), "Menu");
    EXPECT_FALSE(Screen("A")->isVisible);
}

// A registered screen whose template builds a copy of it.
class ShowPopupTest : public ScreenFrameworkTest {
protected:
    // The card is placed under the manager before it wakes, so that it gets registered. Its
    // template pointer is set while cardTemplate is still empty; that works because the builder is
    // filled in below, before a test calls ShowPopup.
    void SetUp() override {
        Build({{"Home"}}, "Home", [this] {
            ProbeScreen& card = MakeScreen<ProbeScreen>("Card", manager->GetTransform());
            card.layerPriority = LayerPriority::Popup;
            card.screenTemplate = &cardTemplate;
            card_ = &card;
        });
        cardTemplate.name = "Card";
        cardTemplate.build = [this](Engine::World&,
                                    Engine::Transform* parent) -> Engine::GameObject& {
            ProbeScreen& copy = MakeScreen<ProbeScreen>("Card", *parent);
            // The copy is built from scratch and takes nothing from card, so the priority is set
            // again here.
            copy.layerPriority = LayerPriority::Popup;
            return copy.GetGameObject();
        };
        Passes();
    }
    Engine::Prefab cardTemplate;
    ProbeScreen* card_ = nullptr;
};

TEST_F(ShowPopupTest, ACopyIsShownUnderItsIdAndDestroyedWhenKilled) {
    ProbeScreen* copy = manager->ShowPopup<ProbeScreen>("Card");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, card_);
    EXPECT_TRUE(copy->isDuplicate);
    EXPECT_EQ(copy->GetGameObject().Name(), "Card (" + std::to_string(copy->ID) + ")");
    EXPECT_EQ(copy->GetTransform().Parent(), &manager->GetTransform());
    Passes();
    EXPECT_EQ(manager->Current, copy);
    // Saved as text because the copy is freed once it is killed, and reading its name through the
    // pointer would then be invalid.
    const std::string copyName = copy->GetGameObject().Name();
    manager->Hide();
    Passes();
    EXPECT_EQ(world->FindObject(copyName), nullptr) << "destroyed (and freed)";
    EXPECT_EQ(CurrentName(), "Home");

    manager->Show("Card");
    Passes();
    manager->Hide();
    Passes();
    EXPECT_FALSE(card_->IsDestroyed()) << "a registered screen is only set inactive";
    EXPECT_FALSE(card_->GetGameObject().ActiveSelf());
}

TEST_F(ShowPopupTest, AWrongClassGivesNullAndHideAllDestroysCopies) {
    // The template builds a ProbeScreen, so asking for an unrelated screen class has to give null
    // rather than a wrongly cast pointer.
    class OtherScreen : public BaseScreen {};
    EXPECT_EQ(manager->ShowPopup<OtherScreen>("Card"), nullptr);
    Passes();
    ProbeScreen* copy = manager->ShowPopup<ProbeScreen>("Card");
    Passes();
    const std::string copyName = copy->GetGameObject().Name();
    manager->HideAll();
    Passes();
    EXPECT_EQ(world->FindObject(copyName), nullptr) << "destroyed (and freed)";
    Passes();  // nothing may hold it after
    EXPECT_EQ(CurrentName(), "Home");
}

TEST_F(ScreenFrameworkTest, UnknownNamesAndMissingScreensAreNotFoundErrors) {
    Build({{"Home"}}, "Home");
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // Show, ShowPopup and AddPopup share one message, while HideAllAndShow and GetScreenByName
    // each name their own operation. The cast in the last entry selects the overload that takes a
    // screen.
    const Case cases[] = {
        {[this] { manager->Show("Nope"); },
         "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        {[this] { manager->ShowPopup("Nope"); },
         "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        {[this] { manager->AddPopup("Nope", ScreenMgr::PopupAction::NORMAL); },
         "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        {[this] { manager->HideAllAndShow("Nope"); },
         "ScreenManager: HideAllAndShow failed. Screen with name 'Nope' does not exist."},
        {[this] { manager->GetScreenByName("Nope"); },
         "ScreenManager: Get failed. Screen with name 'Nope' does not exist."},
        {[this] { manager->Show(static_cast<BaseScreen*>(nullptr)); },
         "ScreenManager: Show(BaseScreen) failed, screen is Null."},
    };
    for (const Case& c : cases) {
        // Caught by hand because the text is compared as well. Any other exception type passes
        // this handler and fails the test.
        try {
            c.call();
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ScreenMgr::ScreenNotFoundError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    // Opened after the loop, so the exact list below holds just the lines of one failed lookup:
    // the name asked for, then the registered screens.
    Tessel::ScopedLogCapture log;
    EXPECT_THROW(manager->GetScreenByName("Nope"), ScreenMgr::ScreenNotFoundError);
    EXPECT_THAT(log.Lines(), ElementsAre("d Screen Name: Nope", "d All Current Screens: \nHome\n"));
    EXPECT_FALSE(manager->IsScreenAvailable("Nope"));
    EXPECT_TRUE(manager->IsScreenAvailable("Home"));
}

}  // namespace
