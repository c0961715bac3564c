#include "app/automation/GameTargets.h"

#include <array>
#include <bit>
#include <cmath>

#include "app/lab/Bots.h"
#include "board/Block.h"
#include "board/BlockSpawner.h"
#include "board/Board.h"
#include "board/BoardModel.h"
#include "board/GridElement.h"
#include "engine/core/World.h"
#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Preload.h"
#include "game/GameManager.h"
#include "game/PlayerInput.h"
#include "game/TutorialFlow.h"

namespace Tessel {

GameTargets::GameTargets(Engine::World& world, const BotSpec& bot, uint64_t seed)
    : m_World(&world), m_Bot(MakeBot(bot, BotSeed(seed))) {}

GameTargets::~GameTargets() = default;

namespace {

GameManager* Game() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

std::optional<Engine::Vec2> ToScreen(const Engine::World& world, Engine::Vec3 position) {
    const Engine::Camera* camera = Engine::Camera::Main(world);
    if (camera == nullptr)
        return std::nullopt;
    return camera->WorldToScreen(position.XY());
}

}  // namespace

std::optional<Engine::Vec2> GameTargets::SlotPress(int slot) const {
    GameManager* game = Game();
    if (game == nullptr || slot < 0 || slot > 2 || game->spawner()->GetBlock(slot) == nullptr)
        return std::nullopt;
    std::optional<Engine::Vec2> centre;
    m_World->ForEachComponent<Engine::TouchArea>([&](Engine::TouchArea& area) {
        if (!centre && area.GetGameObject().Tag() == PlayerInput::kSelectionAreaTags[slot]) {
            centre = ToScreen(*m_World, area.GetTransform().Position());
        }
    });
    return centre;
}

std::optional<Engine::Vec2> GameTargets::DragTarget(int slot, int column, int row) const {
    GameManager* game = Game();
    if (game == nullptr)
        return std::nullopt;
    const Block* block = game->spawner()->GetBlock(slot);
    const GridElement* cell = game->board()->GetElement(column, row);
    if (block == nullptr || cell == nullptr || block->elements().empty())
        return std::nullopt;
    // A held piece sits at full size, liftHeight above the finger; its first cell is offset from
    // the piece's origin by that cell's local position (in the board's scale).
    const Engine::Vec3 firstCell = block->elements().front()->LocalPosition();
    const float boardScale = game->board()->GetTransform().LossyScale().x;
    const Engine::Vec3 cellWorld = cell->GetTransform().Position();
    const Engine::Vec3 finger{cellWorld.x - firstCell.x * boardScale,
                              cellWorld.y - firstCell.y * boardScale - block->settings().liftHeight,
                              0.f};
    return ToScreen(*m_World, finger);
}

std::optional<Engine::Vec2> GameTargets::ButtonCentre(std::string_view name) const {
    // A button is pressable when it shows and a touch at its centre would reach it (nothing
    // drawn over it, its groups interactable): the same test the event system makes.
    Engine::EventSystem* events = Engine::EventSystem::Current(*m_World);
    std::optional<Engine::Vec2> centre;
    m_World->ForEachComponent<Engine::Button>([&](Engine::Button& button) {
        if (centre || button.GetGameObject().Name() != name || !button.IsActiveAndEnabled())
            return;
        const auto* rect = button.GetGameObject().GetComponent<Engine::RectTransform>();
        const Engine::Canvas* root = nullptr;
        for (Engine::Transform* node = &button.GetTransform(); node != nullptr;
             node = node->Parent()) {
            auto* canvas = node->GetGameObject().GetComponent<Engine::Canvas>();
            if (canvas != nullptr && canvas->IsRootCanvas())
                root = canvas;
        }
        if (rect == nullptr || root == nullptr)
            return;
        const Engine::Vec2 point = root->CanvasToScreen().Apply(rect->CanvasRect().Center());
        if (events != nullptr && events->ButtonAt(point) == &button)
            centre = point;
    });
    return centre;
}

bool GameTargets::HeldPieceArrived() const {
    GameManager* game = Game();
    if (game == nullptr)
        return true;
    const int slot = game->playerInput()->SelectedIndex();
    const Block* block = slot >= 0 ? game->spawner()->GetBlock(slot) : nullptr;
    if (block == nullptr || block->isHandReleased())
        return true;
    // Far below a cell's size: the piece, lifted to full size, has its cells over the cells they
    // will be dropped on.
    constexpr float kArrived = 0.01f;
    const Engine::Transform& node = block->GetTransform();
    return Engine::Distance(node.Position(), block->targetPosition()) < kArrived &&
           std::fabs(node.LocalScale().x - 1.f) < kArrived;
}

bool GameTargets::ReadyForDrag() const {
    GameManager* game = Game();
    if (game == nullptr || game->State() != GameState::Playing || game->IsPlacingBlock())
        return false;
    if (!game->playerInput()->CanTouch())
        return false;
    // A press on a slot that a screen covers (the start-up's last fade) would not reach it.
    for (int slot = 0; slot < 3; ++slot) {
        const std::optional<Engine::Vec2> press = SlotPress(slot);
        if (press && !game->playerInput()->IsCoveredByUi(*press))
            return true;
    }
    return false;
}

bool GameTargets::GameLost() const {
    GameManager* game = Game();
    // Lost and settled: the lose routine has finished its board wave.
    return game != nullptr && game->State() == GameState::Lose &&
           game->GetTaskState() == TaskState::Running && !game->IsLosing();
}

bool GameTargets::EndOfGameShowing() const {
    GameManager* game = Game();
    return game != nullptr && game->State() == GameState::Lose &&
           (game->IsShowingHighscore() || GameLost());
}

std::optional<PlannedDrop> GameTargets::ChooseDrop() const {
    GameManager* game = Game();
    if (game == nullptr)
        return std::nullopt;
    // During a tutorial step only the step's drop is taken.
    if (const auto step =
            TutorialFlow::GetActiveStep(game->currentTutorialData(), *game->spawner())) {
        if (!step->firstCell)
            return std::nullopt;
        return PlannedDrop{step->slot, step->firstCell->x, step->firstCell->y};
    }
    std::array<PieceShape, 3> shapes;
    TrayShapes tray{};
    for (int slot = 0; slot < 3; ++slot) {
        if (const Block* block = game->spawner()->GetBlock(slot)) {
            shapes[size_t(slot)] = PieceShape(block->relativeGridCoordinates());
            tray[size_t(slot)] = &shapes[size_t(slot)];
        }
    }
    const std::optional<BotDrop> drop = m_Bot->Choose(game->board()->Model(), tray);
    if (!drop)
        return std::nullopt;
    return PlannedDrop{drop->slot, drop->x, drop->y};
}

void GameTargets::StartNextGame() {
    // Without a game-over popup to replay from, a new game starts the way a fresh start does.
    m_World->LoadScene(Preload::kGameSceneName);
}

}  // namespace Tessel
