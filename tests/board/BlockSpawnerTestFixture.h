#pragma once
// A headless tray for tests: the board fixture's world, board and colours, the shipped shape
// catalogue (or one given by the test) with its piece templates bound, and a configured spawner
// whose three slots sit 2.5 units apart in its container.

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/BlockPrefabs.h"
#include "board/BlockSpawner.h"
#include "engine/pool/ObjectPool.h"
#include "tests/board/BoardTestFixture.h"

namespace Tessel::Testing {

inline std::string ReadShippedShapes() {
    std::ifstream in(std::string(TESSEL_SOURCE_DIR) + "/resources/" +
                     BlockConfigures::RESOURCE_PATH);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One catalogue entry for a test catalogue: a single cell, or `cells` unit cells in a row.
inline std::string ShapeJson(const std::string& id, int availableFrom = 0, int limit = -1,
                             bool unique = false, int cells = 1) {
    std::string templateCells;
    std::string coordinates;
    for (int i = 0; i < cells; ++i) {
        const float x = static_cast<float>(i) - static_cast<float>(cells - 1) / 2.f;
        templateCells += (i ? "," : "") + std::string("[") + std::to_string(x) + ",0]";
        coordinates += (i ? "," : "") + std::string("{\"x\":") + std::to_string(i) + ",\"y\":0}";
    }
    return "{\"id\":\"" + id + "\",\"template\":{\"name\":\"" + id + "\",\"cells\":[" +
           templateCells + "]},\"availableFromSpawnCount\":" + std::to_string(availableFrom) +
           ",\"limitCountOnARow\":" + std::to_string(limit) +
           ",\"isUniqueBlock\":" + (unique ? "true" : "false") +
           ",\"availableAngles\":[0],\"childrenCoordinateByAngleList\":[{\"angle\":0,"
           "\"childrenCoordinate\":[" +
           coordinates + "]}]}";
}

class SpawnerWorld : public BoardWorld {
public:
    // `shapesJson` empty: the shipped catalogue.
    explicit SpawnerWorld(uint64_t seed = 7, const std::string& shapesJson = {})
        : BoardWorld(seed) {
        std::string error;
        const bool loaded =
            shapes.LoadFromJson(shapesJson.empty() ? ReadShippedShapes() : shapesJson, &error);
        EXPECT_TRUE(loaded) << error;
        BlockPrefabs::Bind(shapes);

        Engine::GameObject& spawnerObject = world.CreateObject("Spawner");
        spawnerObject.GetTransform().SetLocalPosition({0.f, -6.13f, 0.f});
        Engine::GameObject& containerObject =
            world.CreateObject("Block Container", &spawnerObject.GetTransform());
        trayContainer = &containerObject.GetTransform();
        for (int i = 0; i < 3; ++i) {
            Engine::GameObject& slot = world.CreateObject("Slot", trayContainer);
            slot.GetTransform().SetLocalPosition({2.5f * static_cast<float>(i - 1), 0.f, 0.f});
            slots[static_cast<size_t>(i)] = &slot.GetTransform();
        }
        spawner = &spawnerObject.AddComponent<BlockSpawner>();
        spawner->SetBlockContainer(trayContainer);
        spawner->SetSpawningPositions(slots);
        spawner->SetConfigures(&shapes);
        spawner->SetBoard(board);
        spawner->SetTypeConfigures(&colours);
    }

    // Creates the board's cells and runs the spawner's DoConfigure to completion.
    void ConfigureAll() {
        Configure();
        bool done = false;
        spawner->Configure([&done] { done = true; });
        while (!done) {
            world.Step();
        }
    }

    // Deals one piece and returns it to the pool at once, so that it stays out of the tray.
    std::string DealAndDrop() {
        Block* block = spawner->GetRandomBlock();
        std::string id = block->Id();
        block->Reset();
        Engine::ObjectPool::Of(world).Despawn(block->GetGameObject());
        return id;
    }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
        }
    }

    int32_t Count(GridElementType type) const {
        const auto& counts = board->typeCountDictionary();
        const auto found = counts.find(type);
        return found == counts.end() ? 0 : found->second;
    }

    BlockConfigures shapes;
    Engine::Transform* trayContainer = nullptr;
    std::array<Engine::Transform*, 3> slots{};
    BlockSpawner* spawner = nullptr;
};

}  // namespace Tessel::Testing
