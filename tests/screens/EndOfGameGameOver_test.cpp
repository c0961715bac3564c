// The game-over popup: the score count's steps, its 2 s cap and its spin sound, the texts, and
// every button pressed through a touch on the UI event system.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/PlayerInput.h"
#include "tests/screens/EndOfGameFixture.h"

using namespace Tessel;
using namespace Tessel::Testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

constexpr int kFadeFrames = 12;  // 0.2 s at 60 fps

// Walks down from the popup's root by child names on each call, so renaming or moving a level of
// the popup fails the test in Descendant.
const Engine::Text& ScoreLabel(EndOfGameSession& session) {
    return *Descendant(session.GameOver(),
                       {"SafeArea", "Contents", "Cover", "Panel", "CurrentScore"})
                .GetComponent<Engine::Text>();
}
const Engine::Text& HighscoreLabel(EndOfGameSession& session) {
    return *Descendant(session.GameOver(), {"SafeArea", "Contents", "Cover", "Panel", "Highscore"})
                .GetComponent<Engine::Text>();
}

// Both ends are included when `step` divides the distance: Counting(0, 500, 20) gives 26 strings,
// "0" to "500". `step` must be positive or the loop never ends.
std::vector<std::string> Counting(int from, int to, int step) {
    std::vector<std::string> values;
    for (int v = from; v <= to; v += step)
        values.push_back(std::to_string(v));
    return values;
}

// What one shown popup displayed and played, frame by frame, until its count ended.
struct CountRecord {
    std::vector<std::string> values;  // each new label value in order
    int spins = 0;
    int framesToEnd = 0;  // from Show to the frame in which the count ended
};

// Samples the label once per frame and keeps only changes. A count step lasts 0.02 s, longer than
// a 1/60 s frame, so no value is skipped between two samples.
CountRecord ShowAndCount(EndOfGameSession& session, int score, int highscore) {
    CountRecord record;
    session.GameOver().ConfigureData(score, highscore);
    session.GameOver().Show();
    // Read before any frame runs, so the list opens with the text that Show itself put on the
    // label.
    record.values.push_back(ScoreLabel(session).text());
    int frames = 0;
    // The bound ends a count that would never finish; framesToEnd is then 400, far from the
    // roughly 134 frames of the longest case, and the caller's check fails.
    while (frames < 400) {
        session.RunFrame();
        ++frames;
        if (ScoreLabel(session).text() != record.values.back())
            record.values.push_back(ScoreLabel(session).text());
        // Sounds are taken every frame and added up, so none are left over for the next popup
        // shown in the same session.
        record.spins += CountOf(session.TakeSounds(), "spin.wav");
        // IsCounting is also false during the fade-in, so without the frame test the loop would
        // stop at the first frame, before the count had begun.
        if (frames > kFadeFrames && !session.GameOver().IsCounting())
            break;
    }
    record.framesToEnd = frames;
    return record;
}

}  // namespace

// Spins come to half the steps, rounded down: 26 steps give 13, 101 give 50, and a single step
// gives none.
TEST(EndOfGameGameOver, TheScoreCountsInFixedStepsCappedAtTwoSecondsWithASpinEverySecondStep) {
    struct Case {
        int score;
        std::vector<std::string> values;
        int spins;
        double countSeconds;  // from the end of the fade-in to the final value
    };
    std::vector<std::string> to500 = Counting(0, 500, 20);
    std::vector<std::string> to10000 = Counting(0, 10000, 100);
    std::vector<std::string> to2000 = Counting(0, 2000, 20);
    const Case cases[] = {
        {500, to500, 13, 26 * 0.02},       // 26 steps of 20 points in about 0.5 s
        {10000, to10000, 50, 101 * 0.02},  // capped: 101 steps of 100 points in 2 s
        {2000, to2000, 50, 101 * 0.02},    // the cap's edge: steps of 20
        {3, {"0", "3"}, 0, 1 * 0.02},      // one step, then the score itself
        {0, {"0"}, 0, 1 * 0.02},           // "0" and no spin
    };
    // One session serves all cases, so from the second case on the leading "0" also shows that
    // Show clears the score left by the case before.
    EndOfGameSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        const CountRecord record = ShowAndCount(session, c.score, 12345);
        EXPECT_THAT(record.values, ElementsAreArray(c.values));
        EXPECT_EQ(record.spins, c.spins);
        // The last step falls in the first frame at or after its due time.
        const int expectedFrames =
            kFadeFrames + static_cast<int>(std::ceil(c.countSeconds * 60.0 - 1e-6));
        // For 500 points, 0.52 s is 31.2 frames, rounded up to 32, plus 12 for the fade: 44. The
        // 1e-6 keeps floating-point error from pushing a whole product up a frame, and the
        // tolerance of 1 allows for where the fade's end falls.
        EXPECT_NEAR(record.framesToEnd, expectedFrames, 1);
        EXPECT_EQ(HighscoreLabel(session).text(), "12345");
        // The popup must finish fading out before the next case shows it, so each case starts from
        // a hidden popup.
        session.GameOver().Hide();
        session.RunFrames(kFadeFrames);
    }
}

TEST(EndOfGameGameOver, ShowingResetsTheLabelsAndLogsOnceWhileTheSoundSwitchSilencesTheCount) {
    EndOfGameSession session;
    PrefsUtils::SetInt(Consts::PREFS_SOUND_SWITCH, 0);
    session.GameOver().ConfigureData(800, 900);
    session.GameOver().Show();
    EXPECT_EQ(ScoreLabel(session).text(), "0");
    EXPECT_EQ(HighscoreLabel(session).text(), "900");
    EXPECT_THAT(session.TakeEvents(), ElementsAre("show_popup_game_over"));
    EXPECT_FALSE(session.GameOver().IsCounting()) << "the count waits for the fade-in";
    // At 20 points a step, 800 takes 41 steps, about 50 frames after the 12 of the fade, so 120
    // frames leave ample room.
    ASSERT_TRUE(session.RunUntil([&] { return ScoreLabel(session).text() == "800"; }, 120));
    EXPECT_THAT(session.TakeSounds(), IsEmpty()) << "sound off: no spin";
    EXPECT_THAT(session.TakeEvents(), IsEmpty());
}

TEST(EndOfGameGameOver, ReplayStopsOrForestallsTheCountHidesThePopupAndStartsANewGame) {
    struct Case {
        const char* when;
        int pressAfterFrames;  // since Show
        // Asserted just before the press, to prove that it lands in the phase the case is about.
        bool countingAtPress;
    };
    // The second press comes 30 frames, or 0.5 s, into a count that lasts about 2 s for 10000
    // points, so it interrupts the count well before its end.
    for (const Case& c :
         {Case{"during the fade-in", 3, false}, Case{"while counting", kFadeFrames + 30, true}}) {
        SCOPED_TRACE(c.when);
        EndOfGameSession session;
        GameManager& game = session.Game();
        // A filled cell marks the old board: finding it empty later proves that a new game cleared
        // the board, which the Playing state alone would not.
        game.board()->GetElement(3, 4)->FillWithData(
            game.gridElementTypeConfigures()->GetDataByType(GridElementType::Pink));
        // The popup's replay is taken while a lost game shows its popup.
        game.Lose();
        ASSERT_TRUE(session.RunUntil([&] { return game.Phase() == FlowPhase::GameOver; }));
        session.RunFrames(kFadeFrames);
        // Shown again with a score large enough to reach the 2 s cap, so that the count can still
        // be running at the press.
        session.GameOver().ConfigureData(10000, 10000);
        session.GameOver().Show();
        session.RunFrames(c.pressAfterFrames);
        ASSERT_EQ(session.GameOver().IsCounting(), c.countingAtPress);
        session.TakeEvents();
        session.TakeSounds();

        session.Tap("gameover_replay");

        EXPECT_FALSE(session.GameOver().IsCounting());
        EXPECT_THAT(session.TakeEvents(), ElementsAre("Button_replay"));
        // Only clicks are counted, since a spin may have been played in the frames of the tap.
        // Taking the sounds here also leaves just later ones for the spin check below.
        EXPECT_EQ(CountOf(session.TakeSounds(), "click.wav"), 1);
        // Copied, not referenced, so that it keeps the text at the press for comparison with the
        // live label later.
        const std::string stopped = ScoreLabel(session).text();
        ASSERT_TRUE(session.RunUntil([&] {
            return game.State() == GameState::Playing && !game.board()->GetElement(3, 4)->HasData();
        }));
        // A count left running would take about 50 steps in these 60 frames, enough to change the
        // label and play spins.
        session.RunFrames(60);
        EXPECT_FALSE(session.GameOver().IsCounting());
        EXPECT_EQ(CountOf(session.TakeSounds(), "spin.wav"), 0) << "no spin after the press";
        EXPECT_EQ(ScoreLabel(session).text(), stopped);
        EXPECT_FALSE(session.GameOver().canvas()->Enabled()) << "hidden after its fade-out";
        EXPECT_TRUE(game.playerInput()->CanTouch()) << "the new game takes drags";
        EXPECT_FALSE(session.ButtonCentre("gameover_replay").has_value());
    }
}

TEST(EndOfGameGameOver, TheOtherButtonsLogTheirEventAndLeaveThePopupOpen) {
    struct Case {
        const char* button;
        std::vector<std::string> events;
        ScreenType screenType;  // the reason written for a coming loss of focus
        std::vector<std::string> openedUrls;
        bool ratingShown;
    };
    // Only the policy link opens an address here. The rate button opens a second popup over this
    // one, so that popup's own show event follows the button's.
    const Case cases[] = {
        {"leaderboard", {"Button_rank_game_over"}, ScreenType::LEADERBOARD, {}, false},
        {"rate", {"Button_Rate_game_over", "show_popup_rate"}, ScreenType::NORMAL, {}, true},
        {"policy",
         {"Link_policy_game_over"},
         ScreenType::POLICY,
         {"https://tessel.invalid/privacy"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh session per case keeps the screen type, opened addresses and rating popup of one
        // button from reaching the next.
        EndOfGameSession session;
        session.GameOver().ConfigureData(40, 50);
        session.GameOver().Show();
        // 40 points take three steps (0, 20, 40), under 4 frames, so the ten frames after the fade
        // cover the whole count.
        session.RunFrames(kFadeFrames + 10);
        session.TakeEvents();
        session.TakeSounds();

        session.Tap(c.button);
        session.RunFrames(kFadeFrames);

        EXPECT_THAT(session.TakeEvents(), ElementsAreArray(c.events));
        EXPECT_EQ(CountOf(session.TakeSounds(), "click.wav"), 1);
        EXPECT_EQ(session.Game().screenType(), c.screenType);
        EXPECT_THAT(session.Backend().OpenedUrls(), ElementsAreArray(c.openedUrls));
        EXPECT_EQ(session.Rating().canvas()->Enabled(), c.ratingShown);
        EXPECT_TRUE(session.ButtonCentre(c.button).has_value()) << "the game-over popup stays";
        EXPECT_EQ(ScoreLabel(session).text(), "40") << "the count went on to its end";
    }
}

TEST(EndOfGameGameOver, APolicyPageThatCannotOpenLeavesTheScreenTypeNormalAndSaysSo) {
    EndOfGameSession session;
    // The backend still records the address it was asked for, so the test can tell a refused
    // request from one never made.
    session.Backend().SetOpenUrlSucceeds(false);
    session.GameOver().ConfigureData(0, 0);
    session.GameOver().Show();
    session.RunFrames(kFadeFrames + 2);
    // Capture starts after the popup is up, so the single warning expected below can only come
    // from the press.
    ScopedLogCapture log;

    session.Tap("policy");

    EXPECT_EQ(session.Game().screenType(), ScreenType::NORMAL);
    EXPECT_THAT(session.Backend().OpenedUrls(), ElementsAre("https://tessel.invalid/privacy"));
    const std::vector<std::string> warnings = log.Lines(Logger::Level::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], ::testing::HasSubstr("https://tessel.invalid/privacy"));

    // The player is told on screen, where the link is, with the address to visit; a few
    // seconds later the link reads as before.
    const Engine::Transform* caption =
        session.World().FindObject("policy")->GetTransform().Find("Label");
    // Asserted because the next line dereferences the caption.
    ASSERT_NE(caption, nullptr);
    const Engine::Text& text = *caption->GetGameObject().GetComponent<Engine::Text>();
    session.RunFrames(2);
    EXPECT_THAT(text.text(), ::testing::HasSubstr("tessel.invalid/privacy"));
    EXPECT_NE(text.text(), GUIGameOver::kPolicyCaption);
    // The notice's length is turned into frames at 60 per second, with five spare frames so that
    // the check falls after the caption is restored.
    session.RunFrames(static_cast<int>(GUIGameOver::kPolicyNoticeSeconds * 60.f) + 5);
    EXPECT_EQ(text.text(), GUIGameOver::kPolicyCaption);
}
