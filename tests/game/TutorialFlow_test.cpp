// The tutorial played on a real board and tray: the frame on the target cells on several screen
// shapes, the hand's loop, the drops a step refuses and takes, the three shipped steps through to
// the stored "shown" mark, and the files or boards that make a step unusable.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Resources.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "game/TutorialController.h"
#include "game/TutorialFlow.h"
#include "game/TutorialScreens.h"
#include "tests/board/BlockSpawnerTestFixture.h"
#include "tests/support/ResourceRoot.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using Cells = std::vector<GridCoordinate>;
using Engine::Vec2;

const Cells kStep1Targets{{3, 3}, {4, 3}, {3, 4}, {4, 4}};
const Cells kStep2Targets{{5, 1}, {6, 1}, {5, 2}, {6, 2}};
const Cells kStep3Targets{{1, 6}, {1, 7}, {2, 6}};

// A folder of text resources made by the test, removed at the end; make it the resource root
// with a Testing::ScopedResourceRoot on Root().
class TempResources {
public:
    void Write(const std::string& name, const std::string& text) const {
        m_Dir.Write("text/" + name + ".json", text);
    }
    void CopyShipped(const std::string& name) const {
        Write(name, Testing::ReadFile(std::filesystem::path(TESSEL_RESOURCE_DIR) / "text" /
                                      (name + ".json")));
    }
    std::string StorePath() const { return m_Dir.StorePath(); }
    std::string Root() const { return m_Dir.Path().string(); }

private:
    Testing::TempDir m_Dir{"tutorial"};
};

struct Screen {
    const char* name;
    Vec2 size;
    float orthographicSize;
    float match;  // the canvas scaler's width-or-height match, as screen fitting sets it
};

// The board and tray of the board fixtures, a camera that shows them, the tutorial overlay as
// the scene builds it, and the game manager's tutorial fields. Drops are played in the running
// game, through the game manager's own placement flow (TutorialPlay_test.cpp).
class TutorialWorld : public Testing::SpawnerWorld {
public:
    explicit TutorialWorld(Screen screen = {"9:16", {720.f, 1280.f}, 8.02f, 0.f})
        : m_Root(TESSEL_RESOURCE_DIR) {
        Engine::GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<Engine::Camera>(screen.orthographicSize);
        camera->SetScreenSize(screen.size);
        tutorial = &BuildTutorial(world, nullptr, &shapes, camera);
        Engine::GameObject& canvasObject = tutorial->GetTransform().Parent()->GetGameObject();
        canvas = canvasObject.GetComponent<Engine::Canvas>();
        canvas->SetScreenSize(screen.size);
        canvasObject.GetComponent<Engine::CanvasScaler>()->SetMatchWidthOrHeight(screen.match);
        ConfigureAll();
    }

    TutorialFlow::Refs Refs() {
        return {tutorial, board, spawner, &current, &checkingElements, &willBreakElements};
    }
    void HandleTutorial() { TutorialFlow::HandleTutorial(Refs()); }
    void RestartTutorialStep() { TutorialFlow::RestartTutorialStep(Refs()); }

    // Where a world point is on screen, and where the overlay puts the hand's fingertip and the
    // frame's corners.
    Vec2 OnScreen(Vec2 world) const { return camera->WorldToScreen(world); }
    Vec2 HandOnScreen() const {
        const Engine::Rect rect = tutorial->hand()->CanvasRect();
        const Vec2 pivot = tutorial->hand()->pivot();
        return canvas->CanvasToScreen().Apply(
            {rect.x + rect.width * pivot.x, rect.y + rect.height * pivot.y});
    }
    float HandScale() const { return tutorial->hand()->GetTransform().LocalScale().x; }
    Vec2 CellCentre(GridCoordinate cell) const {
        return board->GetElement(cell.x, cell.y)->GetTransform().Position().XY();
    }
    Vec2 HandStart() const {
        return spawner->GetTutorialBlockWorldPosition() + TutorialController::HAND_START_OFFSET;
    }
    std::vector<std::string> Filled() const {
        std::vector<std::string> cells;
        for (int x = 0; x < Board::GRID_SIZE; ++x)
            for (int y = 0; y < Board::GRID_SIZE; ++y)
                if (board->GetElement(x, y)->HasData())
                    cells.push_back(std::to_string(x) + "," + std::to_string(y));
        return cells;
    }

    Testing::ScopedResourceRoot m_Root;
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
    TutorialController* tutorial = nullptr;
    // The game manager's fields.
    std::optional<TutorialData> current;
    std::vector<GridElement*> checkingElements;
    std::vector<GridElement*> willBreakElements;
};

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.5f) << what;
}

TEST(TutorialFlow, OnceShownConfigureLoadsNothingAndHandleTutorialChangesNothing) {
    TutorialWorld w;
    TempResources garbage;
    for (const char* name : TutorialController::TUTORIAL_FILE_NAME_LIST)
        garbage.Write(name, "not json");
    PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
    w.Fill(0, 0, GridElementType::Cyan);
    w.spawner->ChangeBlock(1, "Block_9", BlockAngle::ANGLE_0, GridElementType::Pink);
    {
        Testing::ScopedResourceRoot root(garbage.Root());
        ScopedLogCapture log;
        w.tutorial->Configure();
        EXPECT_TRUE(log.Lines().empty()) << "a tutorial file was read: " << log.Lines().front();
    }
    EXPECT_EQ(w.tutorial->RemainingSteps(), 0u);
    EXPECT_FALSE(w.tutorial->IsShowing());

    w.HandleTutorial();
    EXPECT_FALSE(w.current.has_value());
    EXPECT_FALSE(w.tutorial->IsShowing());
    EXPECT_EQ(w.Filled(), std::vector<std::string>{"0,0"});
    EXPECT_EQ(w.spawner->GetBlock(1)->Id(), "Block_9");
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0), 1);
    EXPECT_FALSE(TutorialFlow::GetActiveStep(w.current, *w.spawner).has_value());
}

TEST(TutorialFlow, TheFrameCoversTheTargetCellsOnEveryScreenShape) {
    const Screen screens[] = {
        {"9:16", {720.f, 1280.f}, 8.02f, 0.f},
        {"9:19.5 at 1080 wide", {1080.f, 2340.f}, 9.61f, 0.f},
        {"9:21", {720.f, 1680.f}, 9.24f, 0.f},
        {"3:4 tablet, canvas matching height", {1536.f, 2048.f}, 8.02f, 1.f},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        TutorialWorld w(screen);
        w.tutorial->Configure();
        ASSERT_EQ(w.tutorial->RemainingSteps(), 3u);
        w.HandleTutorial();
        ASSERT_TRUE(w.current.has_value());
        EXPECT_EQ(w.current->targetPositions, kStep1Targets);
        EXPECT_TRUE(w.tutorial->IsShowing());
        EXPECT_TRUE(w.tutorial->IsHandShowing());
        ASSERT_NE(w.spawner->GetBlock(1), nullptr);
        EXPECT_EQ(w.spawner->GetBlock(1)->Id(), "Block_4");

        // The frame's rectangle on screen is the target cells' square: from the lower-left
        // corner of cell (3, 3) to the upper-right corner of cell (4, 4).
        const Engine::Rect frame = w.tutorial->highlight()->CanvasRect();
        const Engine::Affine2 toScreen = w.canvas->CanvasToScreen();
        const Vec2 half{0.5f, 0.5f};
        ExpectNear(toScreen.Apply({frame.x, frame.y}), w.OnScreen(w.CellCentre({3, 3}) - half),
                   "lower-left corner");
        ExpectNear(toScreen.Apply({frame.x + frame.width, frame.y + frame.height}),
                   w.OnScreen(w.CellCentre({4, 4}) + half), "upper-right corner");
    }
}

TEST(TutorialFlow, TheHandLoopsFromTheMiddleSlotToTheFrameUntilHidden) {
    TutorialWorld w;
    w.tutorial->Configure();
    w.HandleTutorial();
    const Vec2 start = w.HandStart();
    const Vec2 piece = w.spawner->GetTutorialBlockWorldPosition();
    const Vec2 frame = (w.CellCentre({3, 3}) + w.CellCentre({4, 4})) * 0.5f;
    struct Mark {
        int frame;  // frames of 1/60 s since the loop started
        Vec2 at;
        float scale;
    };
    const Mark marks[] = {
        {0, start, 1.2f},   {60, piece, 1.2f},  {90, piece, 1.1f},  {180, frame, 1.1f},
        {210, frame, 1.2f}, {330, start, 1.2f}, {390, piece, 1.2f}, {420, piece, 1.1f},
        {510, frame, 1.1f}, {660, start, 1.2f},
    };
    int frames = 0;
    for (const Mark& mark : marks) {
        w.Steps(mark.frame - frames);
        frames = mark.frame;
        SCOPED_TRACE(mark.frame);
        ExpectNear(w.HandOnScreen(), w.OnScreen(mark.at), "hand");
        EXPECT_NEAR(w.HandScale(), mark.scale, 1e-3f);
    }

    // Restarting replaces the loop rather than adding a second one.
    w.tutorial->ShowAnimation(piece);
    EXPECT_EQ(w.world.Tweens().Kill(TutorialController::HAND_ANIMATION_ID), 1);
    w.tutorial->ShowAnimation(piece);
    w.Steps(20);
    w.tutorial->HideAnimation();
    const Vec2 stoppedAt = w.HandOnScreen();
    w.Steps(60);
    EXPECT_FALSE(w.tutorial->IsHandShowing());
    EXPECT_TRUE(w.tutorial->IsShowing()) << "the frame stays while the piece is held";
    EXPECT_EQ(w.HandOnScreen(), stoppedAt);
    EXPECT_EQ(w.world.Tweens().Kill(TutorialController::HAND_ANIMATION_ID), 0);
}

TEST(TutorialFlow, BadOrMissingFilesAreSkippedAndWithNoneLeftTheTutorialEnds) {
    TutorialWorld w;
    TempResources files;
    files.Write("Board_Tutorial_1", R"({"board":{},"blocks":{"blocks":[]},"targetPositions":[]})");
    files.CopyShipped("Board_Tutorial_3");
    {
        Testing::ScopedResourceRoot root(files.Root());
        ScopedLogCapture log;
        w.tutorial->Configure();
        EXPECT_EQ(log.Lines(Logger::Level::Error).size(), 1u);
        EXPECT_EQ(log.Lines(Logger::Level::Warning),
                  std::vector<std::string>{"w Tutorial: Board_Tutorial_2 not found; skipped"});
    }
    ASSERT_EQ(w.tutorial->RemainingSteps(), 1u);
    w.HandleTutorial();
    ASSERT_TRUE(w.current.has_value());
    EXPECT_EQ(w.current->targetPositions, kStep3Targets);

    // Nothing usable at all: the first HandleTutorial ends the tutorial.
    files.Write("Board_Tutorial_3", "{");
    {
        Testing::ScopedResourceRoot root(files.Root());
        w.tutorial->Configure();
    }
    EXPECT_FALSE(w.tutorial->IsShowing());
    w.HandleTutorial();
    EXPECT_FALSE(w.current.has_value());
    EXPECT_FALSE(w.tutorial->IsShowing());
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0), 1);
}

TEST(TutorialFlow, AStepWhoseTargetsAreTakenIsSkippedWithAnError) {
    TutorialWorld w;
    w.tutorial->Configure();
    w.Fill(4, 4);  // one of step 1's targets
    ScopedLogCapture log;
    w.HandleTutorial();
    ASSERT_TRUE(w.current.has_value());
    EXPECT_EQ(w.current->targetPositions, kStep2Targets);
    EXPECT_EQ(
        log.Lines(Logger::Level::Error),
        std::vector<std::string>{"e Tutorial: a step's target (4, 4) is not empty; step skipped"});

    // With a piece in the middle slot that cannot cover the targets, the bot still knows a step
    // is on but has no drop for it.
    w.spawner->ChangeBlock(1, "Block_1", BlockAngle::ANGLE_0, GridElementType::Blue);
    const std::optional<TutorialFlow::ActiveStep> step =
        TutorialFlow::GetActiveStep(w.current, *w.spawner);
    ASSERT_TRUE(step.has_value());
    EXPECT_FALSE(step->firstCell.has_value());
}

}  // namespace
}  // namespace Tessel
