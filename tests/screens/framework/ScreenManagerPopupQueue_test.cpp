// The popup queue: the order popups show in for every action with one, two and three popups
// already queued, duplicates, and the popup set aside by a forced popup coming back.

#include <gmock/gmock.h>

#include "tests/screens/framework/ScreenFrameworkFixture.h"

using namespace ScreenMgrTest;
using ScreenMgr::PopupAction;
using ::testing::ElementsAre;

namespace {

// Queues popups over a home screen and checks the order in which they become current as each one
// is closed. Requests change the queue at once, while the switch on screen comes with a later
// update pass, which is why Passes() stands between requests and most checks. The popup showing
// keeps its place at the front of the queue; one forced over it stays out of the queue, and the
// displaced popup returns once the forced one is gone.
class PopupQueueTest : public ScreenFrameworkTest {
protected:
    void SetUp() override {
        Build({{"Home"},
               {"A", LayerPriority::Popup},
               {"B", LayerPriority::Popup},
               {"C", LayerPriority::Popup},
               {"D", LayerPriority::Popup}},
              "Home");
        Passes();
    }
    // Closes the current popup until only the home screen is left; returns what was current
    // after each close, starting with what is current now.
    std::vector<std::string> CloseAll() {
        std::vector<std::string> seen{CurrentName()};
        // Eight closes are more than the cases here need (four at most), so a popup that kept
        // returning ends the loop and fails the comparison instead of hanging.
        for (int i = 0; i < 8 && CurrentName() != "Home"; ++i) {
            manager->Hide();
            Passes();
            seen.push_back(CurrentName());
        }
        return seen;
    }
};

TEST_F(PopupQueueTest, EachActionWithOneTwoAndThreePopupsQueued) {
    struct Case {
        PopupAction action;
        std::vector<std::string> queued;  // queued NORMAL first, the first one showing
        std::vector<std::string> shown;   // current after each close, B being the new popup
    };
    using P = PopupAction;
    // With A showing and C waiting, NORMAL puts B last (A, C, B), RIGHT_NEXT puts it straight
    // behind the showing one (A, B, C), and both forced actions show it first and then bring A
    // back ahead of C (B, A, C). Order alone does not tell the two forced actions apart.
    const std::vector<Case> cases = {
        {P::NORMAL, {}, {"B", "Home"}},
        {P::NORMAL, {"A"}, {"A", "B", "Home"}},
        {P::NORMAL, {"A", "C"}, {"A", "C", "B", "Home"}},
        {P::NORMAL, {"A", "C", "D"}, {"A", "C", "D", "B", "Home"}},
        {P::RIGHT_NEXT, {"A"}, {"A", "B", "Home"}},
        {P::RIGHT_NEXT, {"A", "C"}, {"A", "B", "C", "Home"}},
        {P::RIGHT_NEXT, {"A", "C", "D"}, {"A", "B", "C", "D", "Home"}},
        {P::FORCE, {}, {"B", "Home"}},
        {P::FORCE, {"A"}, {"B", "A", "Home"}},
        {P::FORCE, {"A", "C"}, {"B", "A", "C", "Home"}},
        {P::FORCE, {"A", "C", "D"}, {"B", "A", "C", "D", "Home"}},
        {P::FORCE_WITHOUT_CLOSE_PREV_POPUP, {}, {"B", "Home"}},
        {P::FORCE_WITHOUT_CLOSE_PREV_POPUP, {"A"}, {"B", "A", "Home"}},
        {P::FORCE_WITHOUT_CLOSE_PREV_POPUP, {"A", "C"}, {"B", "A", "C", "Home"}},
        {P::FORCE_WITHOUT_CLOSE_PREV_POPUP, {"A", "C", "D"}, {"B", "A", "C", "D", "Home"}},
    };
    for (const Case& c : cases) {
        // GoogleTest has run SetUp once for the whole test; calling it again gives every case a
        // new world and an empty queue.
        SetUp();
        SCOPED_TRACE(::testing::Message() << "action " << static_cast<int>(c.action) << " after "
                                          << c.queued.size() << " queued");
        for (const std::string& name : c.queued)
            manager->AddPopup(name, P::NORMAL);
        // Lets the first queued popup show, so that B arrives over a popup already on screen
        // rather than a pending one.
        Passes();
        manager->AddPopup("B", c.action);
        Passes();
        EXPECT_EQ(CloseAll(), c.shown);
        EXPECT_EQ(manager->ScreenQueueCount(), 0);
    }
}

TEST_F(PopupQueueTest, AQueuedPopupIsMovedUnlessDuplicatesAreKept) {
    manager->AddPopup("A", PopupAction::NORMAL);
    manager->AddPopup("C", PopupAction::NORMAL);
    manager->AddPopup("D", PopupAction::NORMAL);
    // C is already waiting, so it moves from second place to the end instead of appearing twice.
    // The queue is read before any pass has run.
    manager->AddPopup("C", PopupAction::NORMAL);
    EXPECT_THAT(QueueNames(), ElementsAre("A", "D", "C"));
    manager->AddPopup("D", PopupAction::NORMAL, /*keepDuplicate=*/true);
    EXPECT_THAT(QueueNames(), ElementsAre("A", "D", "C", "D"));
    Passes();
    EXPECT_EQ(CloseAll(), (std::vector<std::string>{"A", "D", "C", "D", "Home"}));
}

TEST_F(PopupQueueTest, AForcedPopupLeavesThePreviousVisibleAndGivesItBackWithoutAnimatingIt) {
    manager->AddPopup("A", PopupAction::NORMAL);
    manager->AddPopup("C", PopupAction::NORMAL);
    Passes();
    ProbeScreen* a = Screen("A");
    ASSERT_EQ(a->animationsIn, 1);
    manager->AddPopup("B", PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP);
    // A has left the queue too: [A, C] becomes [C] while B is up, and [A, C] again after B closes.
    EXPECT_THAT(QueueNames(), ElementsAre("C")) << "the forced popup is not queued";
    Passes();
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_TRUE(a->isVisible) << "left showing under the forced popup";
    EXPECT_FALSE(Screen("C")->isVisible);
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(a->animationsIn, 1) << "given back as it was";
    EXPECT_EQ(a->animationsOut, 0);
    EXPECT_THAT(QueueNames(), ElementsAre("A", "C"));
    EXPECT_THAT(StackNames(), ElementsAre("Home", "A"));
    EXPECT_EQ(&manager->GetTransform().Children().back()->GetGameObject(), &a->GetGameObject());
}

TEST_F(ScreenFrameworkTest, APopupGivenBackAfterASlowForcedPopupCoversTheScreenBelowAgain) {
    // Popups that keep the menu visible; the forced one animates out over several passes,
    // during which the menu becomes current.
    Build({{"Home"},
           {"A", LayerPriority::Popup, /*hideCurrent=*/false},
           {"B", LayerPriority::Popup, false, true, /*hold=*/true}},
          "Home");
    Passes();
    ProbeScreen* home = Screen("Home");
    ProbeScreen* a = Screen("A");
    ProbeScreen* b = Screen("B");
    manager->AddPopup("A", ScreenMgr::PopupAction::NORMAL);
    Passes();
    // Moves the selection off First, the control picked by default, so that finding Second later
    // proves the old selection was restored.
    Navigate(Engine::NavigationKey::Right);
    ASSERT_EQ(events->currentSelected(), ButtonOf(a, "Second"));
    manager->AddPopup("B", ScreenMgr::PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP);
    Passes();
    // B holds its transitions, and a Hide during the animation in would be ignored, so this has to
    // come before Hide.
    b->OnAnimationInEnd();
    Passes();
    EXPECT_TRUE(a->isVisible);
    EXPECT_FALSE(Interactable(a)) << "under the forced popup, out of the keyboard's reach";
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home") << "meanwhile";
    b->OnAnimationOutEnd();
    Passes();
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_TRUE(home->isVisible) << "A keeps the screen below visible";
    // Home was current a moment ago, so its input has to be taken away a second time.
    EXPECT_FALSE(Interactable(home));
    EXPECT_TRUE(Interactable(a));
    EXPECT_EQ(events->currentSelected(), ButtonOf(a, "Second")) << "its selection comes back";
    EXPECT_EQ(a->animationsIn, 1);
    manager->Hide();
    Passes();
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_TRUE(Interactable(home));
}

}  // namespace
