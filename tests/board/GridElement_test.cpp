// One cell: highlight states, filling, the breaking effect, the clean animation and the gray-out.

#include <gtest/gtest.h>

#include "engine/pool/ObjectPool.h"
#include "tests/board/BoardTestFixture.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;

class GridElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Configure();
        yellowEffect = Engine::Prefab{
            "YellowEffect",
            [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
                return world.CreateObject("YellowEffect", parent);
            }};
    }
    GridElement& cell() { return w.Cell(2, 5); }
    const GridElementTypeData& blue() { return w.Colour(GridElementType::Blue); }
    const GridElementTypeData& yellow() { return w.Colour(GridElementType::Yellow); }
    // The effect objects under the cell (pooled instances are parented to it while they play).
    std::vector<std::string> EffectsUnder(const GridElement& c) {
        std::vector<std::string> names;
        for (Engine::Transform* child : c.GetTransform().Children())
            if (child->GetGameObject().ActiveSelf())
                names.push_back(child->GetGameObject().Name());
        return names;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            w.world.Step();
    }

    BoardWorld w;
    Engine::Prefab yellowEffect;
};

TEST_F(GridElementTest, HighlightAndUnhighlightOnEmptyAndFilledCells) {
    struct Case {
        bool filled;
        GridElementState highlighted;
    } cases[] = {{false, GridElementState::EMPTY_HIGHLIGHT},
                 {true, GridElementState::FILLED_HIGHLIGHT}};
    for (const Case& c : cases) {
        GridElement& e = w.Cell(c.filled ? 1 : 0, 0);
        if (c.filled)
            e.FillWithData(blue());
        e.Highlight(yellow());
        EXPECT_EQ(e.state(), c.highlighted);
        EXPECT_EQ(e.typeData(), c.filled ? &blue() : nullptr) << "highlight keeps the data";
        e.Unhighlight();
        EXPECT_EQ(e.state(), GridElementState::NORMAL);
        EXPECT_EQ(e.typeData(), c.filled ? &blue() : nullptr);
    }
    // FILLED and NORMAL cells only change state (to NORMAL).
    GridElement& filled = w.Cell(3, 3);
    filled.FillWithData(yellow());
    EXPECT_EQ(filled.state(), GridElementState::FILLED);
    filled.Unhighlight();
    EXPECT_EQ(filled.state(), GridElementState::NORMAL);
    EXPECT_EQ(filled.typeData(), &yellow());
}

TEST_F(GridElementTest, ClearAndClearDataEmptyTheCellButKeepTheOrder) {
    for (bool full : {false, true}) {
        GridElement& e = cell();
        e.FillWithData(blue());
        e.breakingOrder(4);
        e.brokenState(BrokenElementState::MAIN_BROKEN_ELEMENT);
        full ? e.Clear() : e.ClearData();
        EXPECT_FALSE(e.HasData());
        EXPECT_EQ(e.state(), GridElementState::NORMAL);
        EXPECT_EQ(e.brokenState(), BrokenElementState::NONE);
        EXPECT_EQ(e.breakingOrder(), 4);
        e.ResetBreakingOrder();
        EXPECT_EQ(e.breakingOrder(), -1);
    }
    cell().breakingOrder(2);
    cell().FillWithData(blue());
    cell().Configure(GridCoordinate(2, 5));
    EXPECT_EQ(cell().breakingOrder(), -1);
    EXPECT_FALSE(cell().HasData());
}

TEST_F(GridElementTest, BreakingReadsEmptyAtOnceAndTheEffectLivesFiveSeconds) {
    GridElement& e = cell();
    e.SetEffectPrefabArray(
        {{GridElementType::Blue, &w.effectPrefab}, {GridElementType::Yellow, &yellowEffect}});
    e.FillWithData(blue());
    e.breakingOrder(1);
    e.Break(yellow());
    EXPECT_FALSE(e.HasData()) << "empty at once";
    EXPECT_EQ(e.state(), GridElementState::NORMAL);
    EXPECT_EQ(e.breakingOrder(), 1) << "the order is left for the placement flow to reset";
    EXPECT_EQ(EffectsUnder(e), std::vector<std::string>{"YellowEffect"})
        << "the piece's colour picks the effect, not the cell's";
    Engine::Transform& foreground = *e.foregroundTransform();
    Steps(9);
    EXPECT_GT(foreground.LocalScale().x, 0.f);
    EXPECT_LT(foreground.LocalScale().x, 1.f) << "shrinking over 0.3 s";
    Steps(9);
    EXPECT_EQ(foreground.LocalScale(), Engine::Vec3(1.f, 1.f, 1.f)) << "reset once shrunk";
    Steps(300 - 18 - 1);
    EXPECT_EQ(EffectsUnder(e).size(), 1u);
    Steps(1);
    EXPECT_TRUE(EffectsUnder(e).empty()) << "back in the pool after 5 s";
    EXPECT_EQ(Engine::ObjectPool::Of(w.world).ParkedCount(yellowEffect), 1u);

    // A colour without its own effect falls back to the first entry.
    e.SetEffectPrefabArray(
        {{GridElementType::Pink, &w.effectPrefab}, {GridElementType::Yellow, &yellowEffect}});
    e.Break(blue());
    EXPECT_EQ(EffectsUnder(e), std::vector<std::string>{"Effect"});
}

TEST_F(GridElementTest, CleanShrinksClearsAtThreeTenthsAndGrowsBack) {
    GridElement& e = cell();
    e.FillWithData(blue());
    e.breakingOrder(3);
    e.AnimateClean();
    Steps(17);
    EXPECT_TRUE(e.HasData());
    EXPECT_LT(e.GetTransform().LocalScale().x, 0.1f);
    Steps(1);
    EXPECT_FALSE(e.HasData());
    EXPECT_EQ(e.breakingOrder(), -1);
    Steps(18);
    EXPECT_EQ(e.GetTransform().LocalScale(), Engine::Vec3(1.f, 1.f, 1.f));
}

TEST_F(GridElementTest, GrayOutKeepsTheData) {
    GridElement& e = cell();
    e.FillWithData(w.Colour(GridElementType::Pink));
    e.HandleLose(w.Colour(GridElementType::Gray).icon);
    Steps(30);
    ASSERT_TRUE(e.HasData());
    EXPECT_EQ(e.typeData()->type, GridElementType::Pink);
}

}  // namespace
}  // namespace Tessel
