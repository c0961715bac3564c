#pragma once
// A small headless board for tests and benchmarks: a World without platform, the shipped colour
// catalogue with stand-in sprites, and a Board whose 64 cells were created by DoConfigure.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardPrefabs.h"
#include "board/GridElement.h"
#include "board/GridElementTypeConfigures.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/pool/Prefab.h"
#include "engine/render/Sprite.h"
#include "foundation/PrefsUtils.h"
#include "services/SoundManager.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel::Testing {

// Sprites that name no file: tests tell icons apart by address, nothing is drawn.
inline const Engine::Sprite* FakeSprite(int index) {
    static const std::vector<Engine::Sprite> sprites = [] {
        std::vector<Engine::Sprite> list;
        for (int i = 0; i < 16; ++i)
            list.emplace_back("fake/" + std::to_string(i) + ".svg", Engine::Vec2(128.f, 128.f),
                              128.f);
        return list;
    }();
    return &sprites.at(index);
}
// Stand-ins of the shipped sprites: colour type t shows FakeSprite(t).
inline constexpr int kCellBackgroundSprite = 10;
inline constexpr int kDebrisSprite = 11;

inline constexpr const char* kColoursJson =
    R"({"colours":[{"type":0,"icon":"art/block_gray.svg"},{"type":1,"icon":"art/block_blue.svg"},
    {"type":2,"icon":"art/block_yellow.svg"},{"type":3,"icon":"art/block_pink.svg"},
    {"type":4,"icon":"art/block_green.svg"},{"type":5,"icon":"art/block_cyan.svg"}]})";

class BoardWorld {
public:
    // `platform` null: a world without platform (no sound); see SoundBoardWorld for sound.
    explicit BoardWorld(uint64_t seed = 7, Engine::Platform* platform = nullptr)
        : world(platform, seed) {
        PrefsUtils::Detach();
        PrefsUtils::DeleteAll();
        colours.LoadFromJson(kColoursJson);
        int next = 0;
        colours.ResolveSprites([&next](const std::string&) { return FakeSprite(next++); });
        effectPrefab = Engine::Prefab{
            "Effect", [](Engine::World& w, Engine::Transform* parent) -> Engine::GameObject& {
                return w.CreateObject("Effect", parent);
            }};
        BoardPrefabs::Settings settings;
        settings.cellSprite = FakeSprite(kCellBackgroundSprite);
        settings.particleSprite = FakeSprite(kDebrisSprite);
        prefabs = std::make_unique<BoardPrefabs>(colours, settings);
        Engine::GameObject& boardObject = world.CreateObject("Board");
        Engine::GameObject& containerObject =
            world.CreateObject("Container", &boardObject.GetTransform());
        container = &containerObject.GetTransform();
        board = &boardObject.AddComponent<Board>();
        board->SetContainer(container);
        board->SetGridElementPrefab(&prefabs->gridElementPrefab());
        board->SetTypeConfigures(&colours);
    }

    // Runs DoConfigure to completion (nine frames).
    void Configure() {
        bool done = false;
        board->Configure([&done] { done = true; });
        while (!done) {
            world.Step();
        }
    }

    GridElement& Cell(int x, int y) const { return *board->GetElement(x, y); }
    const GridElementTypeData& Colour(GridElementType type) const {
        return colours.GetDataByType(type);
    }
    void Fill(int x, int y, GridElementType type = GridElementType::Blue) {
        Cell(x, y).FillWithData(Colour(type));
    }
    // The cells under a piece, highlighted the way the placement flow does before the search.
    std::vector<GridElement*> Checking(const std::vector<GridCoordinate>& cells,
                                       GridElementType type = GridElementType::Yellow) {
        std::vector<GridElement*> list;
        for (const GridCoordinate& c : cells) {
            GridElement& cell = Cell(c.x, c.y);
            cell.Highlight(Colour(type));
            list.push_back(&cell);
        }
        return list;
    }

    Engine::World world;
    GridElementTypeConfigures colours;
    Engine::Prefab effectPrefab;
    std::unique_ptr<BoardPrefabs> prefabs;
    Engine::Transform* container = nullptr;
    Board* board = nullptr;
};

// A board world on a headless backend with the shipped sounds, recording what is played.
class SoundBoardWorld : public BoardWorld {
public:
    SoundBoardWorld() : BoardWorld(7, &Backend()) {
        world.CreateObject("Sound").AddComponent<SoundManager>().ConfigureFromResources();
        Device().ClearPlays();
    }
    // File names of the clips played since the last call.
    std::vector<std::string> TakePlays() { return Device().TakePlayedFiles(); }

private:
    // One backend for the whole binary: clips remember their device by serial, and a backend
    // per test would churn devices for nothing.
    static Engine::HeadlessBackend& Backend() {
        static auto* backend = new Engine::HeadlessBackend();
        return *backend;
    }
    static Engine::NullAudioDevice& Device() {
        return static_cast<Engine::NullAudioDevice&>(Backend().Audio());
    }
    ScopedResourceRoot m_Root;
};

}  // namespace Tessel::Testing
