#include "app/GamePlayScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneLayout.h"
#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/BlockPrefabs.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "board/BoardPrefabs.h"
#include "board/ColourGlyphs.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "board/LinePreviewPulse.h"
#include "engine/core/World.h"
#include "engine/input/TouchArea.h"
#include "engine/platform/Platform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/FloatingScore.h"
#include "game/GameManager.h"
#include "game/HighlightText.h"
#include "game/PlayerInput.h"
#include "game/ScoreController.h"
#include "game/TutorialController.h"
#include "game/TutorialScreens.h"
#include "screens/AppSettings.h"
#include "screens/CanvasResize.h"
#include "screens/EndOfGameScreens.h"
#include "screens/GUIMenu.h"
#include "screens/GUIPausePopup.h"
#include "screens/InGameScreens.h"
#include "screens/MultipleResolutionCamera.h"
#include "screens/PlayfieldFit.h"
#include "sdk/ads/TestBanner.h"
#include "services/NotificationController.h"
#include "services/RemoteConfigure.h"
#include "services/SoundManager.h"

namespace Tessel {

namespace {

// Data the scene's objects point at: catalogues and templates. Owned by a component of the
// scene, so it lives exactly as long as the objects that use it.
class SceneAssets : public BaseBehaviour {
public:
    SceneLayout layout;
    AppSettings appSettings;
    BlockConfigures shapes;
    GridElementTypeConfigures colours;
    std::unique_ptr<BoardPrefabs> boardPrefabs;
    Engine::Prefab floatingScorePrefab;
    Engine::Prefab highlightTextPrefab;
};

const Engine::Sprite* LoadSprite(const std::string& path) {
    return Engine::Assets::Sprite(path);
}

void BuildScorePrefabs(SceneAssets& assets) {
    assets.floatingScorePrefab.name = "FloatingScore";
    assets.floatingScorePrefab.build = [&assets](Engine::World& world,
                                                 Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& object = world.CreateObject("FloatingScore", parent);
        const SceneLayout& layout = assets.layout;
        Engine::GameObject& label = world.CreateObject("Text", &object.GetTransform());
        auto& text = label.AddComponent<Engine::Text>("", layout.floatingTextSize);
        text.SetSortingOrder(layout.floatingTextSortingOrder);
        // The outline: eight copies in the ink around the text, one order below it.
        std::vector<Engine::Text*> outline;
        const float w = layout.floatingTextOutlineWidth;
        const float d = w * 0.7071f;
        const Engine::Vec2 offsets[] = {{w, 0.f}, {-w, 0.f}, {0.f, w}, {0.f, -w},
                                        {d, d},   {-d, d},   {d, -d},  {-d, -d}};
        for (const Engine::Vec2 offset : offsets) {
            Engine::GameObject& copy = world.CreateObject("Outline", &label.GetTransform());
            copy.GetTransform().SetLocalPosition({offset.x, offset.y, 0.f});
            auto& ink = copy.AddComponent<Engine::Text>("", layout.floatingTextSize);
            ink.SetColor(layout.floatingTextOutline);
            ink.SetSortingOrder(layout.floatingTextSortingOrder - 1);
            outline.push_back(&ink);
        }
        auto& floating = object.AddComponent<FloatingScore>();
        floating.SetScoreText(&text);
        floating.SetOutlineTexts(std::move(outline));
        return object;
    };
    assets.highlightTextPrefab.name = "HighlightText";
    assets.highlightTextPrefab.build = [&assets](Engine::World& world,
                                                 Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& object = world.CreateObject("HighlightText", parent);
        object.AddComponent<Engine::SpriteRenderer>(nullptr, assets.layout.praiseSortingOrder);
        object.AddComponent<HighlightText>();
        return object;
    };
}

Engine::Camera& BuildCamera(Engine::World& world, const SceneLayout& layout) {
    Engine::GameObject& object = world.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetBackgroundColor(layout.cameraBackground);
    // The screen's shape decides how much world fits; the render resolution may change in the
    // game manager's Awake, but its aspect stays the screen's.
    float aspect = 9.f / 19.5f;
    if (Engine::Platform* platform = world.GetPlatform()) {
        const Engine::Vec2 screen = platform->ScreenSize();
        if (screen.y > 0.f)
            aspect = screen.x / screen.y;
    }
    // The size follows the screen's shape in bands; set it now too, so what the builder lays out
    // against the view (the background) sees the size the game will have.
    camera.SetOrthographicSize(MultipleResolutionCamera::OrthographicSizeFor(aspect));
    object.AddComponent<MultipleResolutionCamera>().SetCamera(&camera);
    return camera;
}

// The background sprite and its world size at scale 1, or null when its art is missing.
Engine::Transform* BuildBackground(Engine::World& world, const SceneLayout& layout,
                                   const Engine::Camera& camera, float aspect,
                                   Engine::Vec2* sizeOut) {
    const Engine::Sprite* sprite = LoadSprite(layout.backgroundSprite);
    if (sprite == nullptr)
        return nullptr;
    Engine::GameObject& object = world.CreateObject("Background");
    object.AddComponent<Engine::SpriteRenderer>(sprite, layout.backgroundSortingOrder);
    // Cover the whole view whatever its shape, cropping what does not fit.
    const float viewHeight = camera.orthographicSize() * 2.f;
    const float viewWidth = viewHeight * aspect;
    const Engine::Vec2 size = sprite->WorldSize();
    const float scale = std::max(viewWidth / size.x, viewHeight / size.y);
    object.GetTransform().SetLocalScale({scale, scale, 1.f});
    *sizeOut = size;
    return &object.GetTransform();
}

// The tallest piece is five cells; in the tray it rests at the tray's scale, centred on its slot.
constexpr float kTallestPieceCells = 5.f;

// Keeps board and tray between the menu bar and the banner's strip (see PlayfieldFit).
PlayfieldFit& FitPlayfield(Engine::Camera& camera, const SceneLayout& layout,
                           const Engine::Transform& board, const Engine::Sprite* frameSprite,
                           const Engine::Canvas* menuCanvas, Engine::Transform* backdrop,
                           Engine::Vec2 backdropSize) {
    auto& fit = camera.GetGameObject().AddComponent<PlayfieldFit>();
    fit.SetCamera(&camera);
    const float frameHalf =
        frameSprite != nullptr ? frameSprite->WorldSize().y * 0.5f : 4.f;  // eight cells
    // The tray reaches down to its touch areas' lower edge (world units: an area's size ignores
    // the scale above it); the pieces rest inside them.
    const float trayReach =
        std::max(layout.boardScale * layout.trayBlockScale * kTallestPieceCells * 0.5f,
                 layout.touchAreaSize.y * 0.5f);
    fit.SetExtent([&board, frameHalf, trayBottom = layout.trayRestingHeight - trayReach] {
        const float boardTop = board.Position().y + frameHalf * board.LossyScale().y;
        return PlayfieldFit::Extent{boardTop, trayBottom};
    });
    fit.SetTopBar(menuCanvas, GUIMenu::kBarHeight);
    // The banner ad takes an anchored adaptive banner's height at the safe area's bottom.
    fit.SetBottomStrip(
        [](Engine::Rect safeArea) { return Sdk::TestBanner::StripRect(safeArea).height; });
    fit.SetBackdrop(backdrop, backdropSize);
    return fit;
}

// Where the board's frame is drawn on screen, for the popups that cover it. The frame and the
// camera live as long as the scene's popups that ask.
BoardScreenRect BoardRectOnScreen(const Engine::Transform& frame, const Engine::Sprite* sprite,
                                  const Engine::Camera& camera) {
    return [&frame, sprite, &camera]() -> std::optional<Engine::Rect> {
        if (sprite == nullptr)
            return std::nullopt;
        const Engine::Vec2 scale = frame.LossyScale();
        const Engine::Vec2 half{sprite->WorldSize().x * scale.x * 0.5f,
                                sprite->WorldSize().y * scale.y * 0.5f};
        const Engine::Vec2 centre = frame.Position().XY();
        const Engine::Vec2 a = camera.WorldToScreen(centre - half);
        const Engine::Vec2 b = camera.WorldToScreen(centre + half);
        return Engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y)};
    };
}

}  // namespace

void BuildGamePlayScene(Engine::World& world) {
    Engine::GameObject& root = world.CreateObject("Scene");
    SceneAssets& assets = root.AddComponent<SceneAssets>();
    assets.layout = SceneLayout::LoadFromResources();
    const SceneLayout& layout = assets.layout;
    assets.colours.LoadFromResources();
    assets.colours.ResolveSprites(LoadSprite);
    // The player's colour glyphs, before anything shows a colour.
    ColourGlyphs::ApplyStored(assets.colours, world);
    assets.shapes.LoadFromResources();
    Block::Settings blockSettings;
    blockSettings.trayScale = layout.trayBlockScale;
    blockSettings.liftHeight = layout.liftHeight;
    BlockPrefabs::Bind(assets.shapes, blockSettings);
    BoardPrefabs::Settings boardSettings;
    boardSettings.cellSprite = LoadSprite(layout.cellSprite);
    boardSettings.cellBackgroundSortingOrder = layout.cellBackgroundSortingOrder;
    boardSettings.cellForegroundSortingOrder = layout.cellForegroundSortingOrder;
    boardSettings.particleSprite = LoadSprite(layout.particleSprite);
    boardSettings.particlesPerCell = layout.particlesPerCell;
    boardSettings.effectSortingOrder = layout.effectSortingOrder;
    boardSettings.effectFloorBelowCell = layout.effectFloorBelowCell;
    assets.boardPrefabs = std::make_unique<BoardPrefabs>(assets.colours, boardSettings);
    BuildScorePrefabs(assets);

    Engine::ObjectPool::Of(world);
    Engine::Camera& camera = BuildCamera(world, layout);
    Engine::Vec2 backdropSize;
    Engine::Transform* backdrop =
        BuildBackground(world, layout, camera, camera.aspect(), &backdropSize);
    Engine::EventSystem& eventSystem =
        world.CreateObject("EventSystem").AddComponent<Engine::EventSystem>();

    // The board: its node is the cells' container and carries the frame behind them.
    Engine::GameObject& grid = world.CreateObject("Grid");
    Engine::GameObject& boardObject = world.CreateObject("Board", &grid.GetTransform());
    boardObject.GetTransform().SetLocalPosition(
        {layout.boardPosition.x, layout.boardPosition.y, 0.f});
    boardObject.GetTransform().SetLocalScale({layout.boardScale, layout.boardScale, 1.f});
    Engine::GameObject& frame = world.CreateObject("Frame", &boardObject.GetTransform());
    frame.AddComponent<Engine::SpriteRenderer>(LoadSprite(layout.boardFrameSprite),
                                               layout.boardFrameSortingOrder);
    Board& board = boardObject.AddComponent<Board>();
    board.SetContainer(&boardObject.GetTransform());
    board.SetGridElementPrefab(&assets.boardPrefabs->gridElementPrefab());
    board.SetTypeConfigures(&assets.colours);
    boardObject.AddComponent<LinePreviewPulse>().SetBoard(&board);

    // The tray: three slots under the spawner's node, each with its touch area.
    Engine::GameObject& spawnerObject = world.CreateObject("BlockSpawner");
    spawnerObject.GetTransform().SetLocalPosition({0.f, layout.trayRestingHeight, 0.f});
    // Pieces are laid out one cell apart: the tray shares the board's scale, so a lifted piece
    // (at scale 1 in the tray's space) matches the board cells exactly.
    spawnerObject.GetTransform().SetLocalScale({layout.boardScale, layout.boardScale, 1.f});
    BlockSpawner& spawner = spawnerObject.AddComponent<BlockSpawner>();
    std::array<Engine::Transform*, 3> slots{};
    for (int i = 0; i < 3; ++i) {
        Engine::GameObject& slot =
            world.CreateObject("Slot " + std::to_string(i + 1), &spawnerObject.GetTransform());
        slot.GetTransform().SetLocalPosition({layout.traySlotX[static_cast<size_t>(i)], 0.f, 0.f});
        slots[static_cast<size_t>(i)] = &slot.GetTransform();
        Engine::GameObject& area =
            world.CreateObject(PlayerInput::kSelectionAreaTags[i], &slot.GetTransform());
        area.SetTag(PlayerInput::kSelectionAreaTags[i]);
        area.AddComponent<Engine::TouchArea>(layout.touchAreaSize);
    }
    spawner.SetBlockContainer(&spawnerObject.GetTransform());
    spawner.SetSpawningPositions(slots);
    spawner.SetConfigures(&assets.shapes);
    BlockSpawner::Settings spawnerSettings = spawner.settings();
    spawnerSettings.restingY = layout.trayRestingHeight;
    spawner.SetSettings(spawnerSettings);
    spawner.SetBoard(&board);
    spawner.SetTypeConfigures(&assets.colours);
    spawner.SetMustAvailableBlockOn9Spawns({"Block_13_1", "Block_9", "Block_11_4"});

    Engine::GameObject& effectPlane = world.CreateObject("Effect Plane");

    PlayerInput& input = world.CreateObject("PlayerInput").AddComponent<PlayerInput>();
    input.SetCamera(&camera);
    input.SetEventSystem(&eventSystem);

    ScoreController& score = world.CreateObject("ScoreController").AddComponent<ScoreController>();
    score.SetScorePrefab(&assets.floatingScorePrefab);
    score.SetHighlightTextPrefab(&assets.highlightTextPrefab);
    score.SetPraiseAnchor(&boardObject.GetTransform());
    score.SetPraiseSprites(LoadSprite("art/praise_cool.svg"), LoadSprite("art/praise_good.svg"),
                           LoadSprite("art/praise_excellent.svg"));

    world.CreateObject("SoundManager").AddComponent<SoundManager>().ConfigureFromResources();
    // Started by the game manager's start-up: the one remote fetch and the reminder schedule.
    world.CreateObject("RemoteConfigure").AddComponent<RemoteConfigure>();
    world.CreateObject("NotificationController").AddComponent<NotificationController>();

    // Screens: every root canvas fits itself to the phone's shape and safe area.
    assets.appSettings = AppSettings::LoadFromResources();
    auto fitCanvas = [](Engine::GameObject& canvasObject) {
        canvasObject.AddComponent<CanvasResize>();
    };
    const BoardScreenRect boardRect =
        BoardRectOnScreen(frame.GetTransform(), LoadSprite(layout.boardFrameSprite), camera);
    InGameScreenOptions inGameOptions;
    inGameOptions.onCanvasBuilt = fitCanvas;
    inGameOptions.boardScreenRect = boardRect;
    const InGameScreens inGame = BuildInGameScreens(world, nullptr, inGameOptions);
    inGame.pausePopup->SetColourCatalogue(&assets.colours);
    EndOfGameScreenOptions endOptions;
    endOptions.onCanvasBuilt = fitCanvas;
    endOptions.boardScreenRect = boardRect;
    const EndOfGameScreens endOfGame =
        BuildEndOfGameScreens(world, nullptr, assets.appSettings, endOptions);
    TutorialScreenSettings tutorialSettings;
    tutorialSettings.onCanvasBuilt = fitCanvas;
    TutorialController& tutorial =
        BuildTutorial(world, nullptr, &assets.shapes, &camera, tutorialSettings);
    const PlayfieldFit& fit = FitPlayfield(camera, layout, boardObject.GetTransform(),
                                           LoadSprite(layout.boardFrameSprite),
                                           inGame.menu->canvas(), backdrop, backdropSize);
    // The hand's loop stays above the banner's strip, where the playfield's band ends.
    tutorial.SetKeepClearBelow([&fit] { return fit.Band().y; });
    GUIMenu* menu = inGame.menu;
    score.SetScoreChangedListener([menu](int current, int high) {
        if (menu)
            menu->UpdateScore(current, high);
    });

    GameManager::SceneRefs refs;
    refs.board = &board;
    refs.spawner = &spawner;
    refs.input = &input;
    refs.loading = inGame.loading;
    refs.tutorial = &tutorial;
    refs.score = &score;
    refs.menu = inGame.menu;
    refs.gameOver = endOfGame.gameOver;
    refs.highscore = endOfGame.highscore;
    refs.rating = endOfGame.rating;
    refs.pausePopup = inGame.pausePopup;
    refs.transition = inGame.transition;
    refs.thankScreen = endOfGame.thanks;
    refs.camera = &camera;
    refs.gridTransform = &grid.GetTransform();
    refs.gridElementTypeConfigures = &assets.colours;
    refs.effectPlaneTransform = &effectPlane.GetTransform();
    world.CreateObject("GameManager").AddComponent<GameManager>().SetSceneRefs(refs);
}

}  // namespace Tessel
