// One cell: highlight states, filling, the breaking effect, the clean animation and the gray-out.

#include <gtest/gtest.h>

#include "board/BrokenBlockParticle.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/board/BoardTestFixture.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;
using Testing::FakeSprite;

// Reads what the renderer shows, which can differ from the cell's data while the cell is
// highlighted, breaking or grayed out.
const Engine::Sprite* Foreground(const GridElement& e) {
    return e.foregroundRenderer()->sprite();
}
const Engine::Sprite* Background(const GridElement& e) {
    return e.backgroundRenderer()->sprite();
}
float Alpha(const GridElement& e) {
    return e.foregroundRenderer()->color().a;
}

// Gives each test its own configured board and one cell to work on. The second effect prefab has a
// name of its own, so the name of the object under a cell tells which prefab Break chose.
class GridElementTest : public ::testing::Test {
protected:
    // The board has to be configured first, since its cells exist only after that.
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
        // Inactive children are skipped, so an effect counts only while it plays. The name search
        // matches both "Effect" and "YellowEffect".
        for (Engine::Transform* child : c.GetTransform().Children())
            if (child->GetGameObject().ActiveSelf() &&
                child->GetGameObject().Name().find("Effect") != std::string::npos)
                names.push_back(child->GetGameObject().Name());
        return names;
    }
    // Time passes only through these steps. The timings below count 60 of them to a second, so 18
    // steps are 0.3 s and 300 are 5 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            w.world.Step();
    }

    BoardWorld w;
    // A member rather than a local, because the effect array takes its address and the pool is
    // asked about the same prefab later.
    Engine::Prefab yellowEffect;
};

TEST_F(GridElementTest, HighlightAndUnhighlightOnEmptyAndFilledCells) {
    struct Case {
        bool filled;
        GridElementState highlighted;
    } cases[] = {{false, GridElementState::EMPTY_HIGHLIGHT},
                 {true, GridElementState::FILLED_HIGHLIGHT}};
    // The empty case uses cell (0, 0) and the filled one (1, 0), so neither sees what the other
    // left behind.
    for (const Case& c : cases) {
        GridElement& e = w.Cell(c.filled ? 1 : 0, 0);
        if (c.filled)
            e.FillWithData(blue());
        e.Highlight(yellow());
        EXPECT_EQ(e.state(), c.highlighted);
        // Highlighting changes only the look: a Blue cell shows the Yellow icon while its data
        // still points at the Blue record. That is what lets Unhighlight bring back the cell's own
        // sprite.
        EXPECT_EQ(e.typeData(), c.filled ? &blue() : nullptr) << "highlight keeps the data";
        EXPECT_EQ(Foreground(e), yellow().icon) << "the piece's sprite";
        // Over an empty cell the piece shows at half strength; over a filled one it is opaque.
        EXPECT_FLOAT_EQ(Alpha(e), c.filled ? 1.f : 0.5f);
        e.Unhighlight();
        EXPECT_EQ(e.state(), GridElementState::NORMAL);
        EXPECT_EQ(e.typeData(), c.filled ? &blue() : nullptr);
        EXPECT_EQ(Foreground(e), c.filled ? blue().icon : nullptr) << "its own look again";
        EXPECT_FLOAT_EQ(Alpha(e), 1.f);
    }
    // FILLED and NORMAL cells only change state (to NORMAL).
    GridElement& filled = w.Cell(3, 3);
    filled.FillWithData(yellow());
    EXPECT_EQ(filled.state(), GridElementState::FILLED);
    // A faint tint is set by hand, so the later check can tell that Unhighlight really restores
    // full alpha.
    filled.foregroundRenderer()->SetColor({1.f, 1.f, 1.f, 0.3f});
    filled.Unhighlight();
    // The cell is still filled although its state is now NORMAL, so the state alone does not tell
    // whether a cell is taken; HasData does.
    EXPECT_EQ(filled.state(), GridElementState::NORMAL);
    EXPECT_EQ(filled.typeData(), &yellow());
    EXPECT_EQ(Foreground(filled), yellow().icon) << "the sprite stays";
    EXPECT_FLOAT_EQ(Alpha(filled), 1.f) << "only the tint and the state change";
}

TEST_F(GridElementTest, ClearAndClearDataEmptyTheCellButKeepTheOrder) {
    for (bool full : {false, true}) {
        GridElement& e = cell();
        e.FillWithData(blue());
        e.breakingOrder(4);
        e.brokenState(BrokenElementState::MAIN_BROKEN_ELEMENT);
        // Both ways of emptying must leave the same result, so each takes a turn on the same cell
        // and goes through the same checks.
        full ? e.Clear() : e.ClearData();
        EXPECT_FALSE(e.HasData());
        EXPECT_EQ(e.state(), GridElementState::NORMAL);
        EXPECT_EQ(e.brokenState(), BrokenElementState::NONE);
        // The order set before the clear survives it. Only the explicit reset puts it back to -1,
        // the value for no order.
        EXPECT_EQ(e.breakingOrder(), 4);
        e.ResetBreakingOrder();
        EXPECT_EQ(e.breakingOrder(), -1);
    }
    cell().breakingOrder(2);
    cell().FillWithData(blue());
    // Configuring a used cell again drops both its data and its order, which a plain clear does
    // not do.
    cell().Configure(GridCoordinate(2, 5));
    EXPECT_EQ(cell().breakingOrder(), -1);
    EXPECT_FALSE(cell().HasData());
}

TEST_F(GridElementTest, BreakingReadsEmptyAtOnceAndTheEffectLivesFiveSeconds) {
    GridElement& e = cell();
    // Blue has an entry of its own here, so choosing the effect by the cell's colour would give
    // "Effect" and fail the check below.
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
    // Nine steps are 0.15 s, halfway through the shrink.
    Steps(9);
    EXPECT_GT(foreground.LocalScale().x, 0.f);
    EXPECT_LT(foreground.LocalScale().x, 1.f) << "shrinking over 0.3 s";
    EXPECT_EQ(Foreground(e), blue().icon) << "the sprite shows while it shrinks";
    // Eighteen steps in all reach 0.3 s. The sprite is dropped and the scale put back together, so
    // the next fill shows at full size.
    Steps(9);
    EXPECT_EQ(foreground.LocalScale(), Engine::Vec3(1.f, 1.f, 1.f)) << "reset once shrunk";
    EXPECT_EQ(Foreground(e), nullptr);
    // 281 more steps make 299 since the break, the last one at which the effect must still be
    // there. Step 300 then returns it to the pool.
    Steps(300 - 18 - 1);
    EXPECT_EQ(EffectsUnder(e).size(), 1u);
    Steps(1);
    EXPECT_TRUE(EffectsUnder(e).empty()) << "back in the pool after 5 s";
    EXPECT_EQ(Engine::ObjectPool::Of(w.world).ParkedCount(yellowEffect), 1u);

    // A colour without its own effect falls back to the first entry.
    e.SetEffectPrefabArray(
        {{GridElementType::Pink, &w.effectPrefab}, {GridElementType::Yellow, &yellowEffect}});
    // Blue is in neither entry, so the first one, Pink's "Effect", plays. The cell has been empty
    // since the first break, and Break still shows an effect.
    e.Break(blue());
    EXPECT_EQ(EffectsUnder(e), std::vector<std::string>{"Effect"});
}

TEST_F(GridElementTest, CleanShrinksClearsAtThreeTenthsAndGrowsBack) {
    GridElement& e = cell();
    e.FillWithData(blue());
    e.breakingOrder(3);
    // This animation scales the whole cell, while Break shrinks only the foreground.
    e.AnimateClean();
    // Seventeen steps are one short of 0.3 s: the cell is almost gone but must still hold its
    // data.
    Steps(17);
    EXPECT_TRUE(e.HasData());
    EXPECT_LT(e.GetTransform().LocalScale().x, 0.1f);
    // Step 18 empties the cell at its smallest, so the change is not seen. The order goes back to
    // -1 here without a separate reset.
    Steps(1);
    EXPECT_FALSE(e.HasData());
    EXPECT_EQ(e.breakingOrder(), -1);
    // Growing back takes another 18 steps, so the whole animation lasts 0.6 s.
    Steps(18);
    EXPECT_EQ(e.GetTransform().LocalScale(), Engine::Vec3(1.f, 1.f, 1.f));
}

TEST_F(GridElementTest, GrayOutFadesGrayOverTheColourAndKeepsTheData) {
    const Engine::Sprite* pink = w.Colour(GridElementType::Pink).icon;
    const Engine::Sprite* gray = w.Colour(GridElementType::Gray).icon;
    // Several cells, so the drawn alpha and duration vary.
    for (int x = 0; x < 8; ++x)
        w.Cell(x, 0).FillWithData(w.Colour(GridElementType::Pink));
    for (int x = 0; x < 8; ++x) {
        GridElement& e = w.Cell(x, 0);
        e.HandleLose(gray);
        EXPECT_EQ(Background(e), pink) << "the colour moves under the gray";
        EXPECT_EQ(Foreground(e), gray);
        EXPECT_FLOAT_EQ(Alpha(e), 0.f) << "fades in from transparent";
    }
    // Eleven steps are about 0.18 s, less than the shortest fade. A finished fade ends at 0.6 or
    // more, so an alpha below that belongs to a cell still on its way.
    Steps(11);
    int stillFading = 0;
    for (int x = 0; x < 8; ++x)
        stillFading += Alpha(w.Cell(x, 0)) < 0.6f;
    EXPECT_GT(stillFading, 0) << "no fade is shorter than 0.2 s";
    // After 24 steps each fade has ended, at an alpha somewhere between 0.6 and 0.8.
    Steps(13);  // 0.4 s in all
    for (int x = 0; x < 8; ++x) {
        const GridElement& e = w.Cell(x, 0);
        EXPECT_GE(Alpha(e), 0.6f);
        EXPECT_LE(Alpha(e), 0.8f);
        ASSERT_TRUE(e.HasData());
        // The gray is only drawn on top: the data still says Pink.
        EXPECT_EQ(e.typeData()->type, GridElementType::Pink);
    }
    // Clearing brings the empty square back.
    w.Cell(0, 0).Clear();
    // Both renderers have to be put back, since the gray-out changed the background as well as the
    // foreground.
    EXPECT_EQ(Background(w.Cell(0, 0)), FakeSprite(Testing::kCellBackgroundSprite));
    EXPECT_EQ(Foreground(w.Cell(0, 0)), nullptr);
}

TEST_F(GridElementTest, TheShippedEffectBurstsInThePiecesColourAndBounces) {
    GridElement& e = cell();
    e.SetEffectPrefabArray(w.prefabs->effectPrefabs());
    e.FillWithData(blue());
    e.Break(yellow());
    Engine::ParticleSystem* particles =
        e.GetGameObject().GetComponentInChildren<Engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    // The whole burst is out as soon as Break returns, before the world takes a step.
    EXPECT_EQ(particles->AliveCount(), w.prefabs->settings().particlesPerCell);
    const Engine::Color yellowTint = w.colours.GetEffectColorByType(GridElementType::Yellow);
    for (const auto& p : particles->Particles()) {
        if (p.alive) {
            EXPECT_EQ(p.color, yellowTint);
        }
    }
    // The floor is set from this cell's own height when the effect plays, so a pooled effect used
    // on another row gets a different floor.
    EXPECT_EQ(particles->settings().floorY,
              e.GetTransform().Position().y - w.prefabs->settings().effectFloorBelowCell);
    int bounced = 0;
    for (int frame = 0; frame < 60; ++frame) {
        w.world.Step();
        // One particle may be counted in several frames, so the sum shows only that bounces
        // happen, not how many.
        for (const auto& p : particles->Particles())
            bounced += p.alive && p.bounced;
    }
    EXPECT_GT(bounced, 0) << "debris reaches the floor";
    EXPECT_NE(particles->GetGameObject().GetComponent<BrokenBlockParticle>(), nullptr);
    // With the 60 steps above this makes 360, or 6 s, which is past the 5 s an effect lives.
    Steps(300);
    EXPECT_EQ(particles->AliveCount(), 0);
    EXPECT_FALSE(particles->GetGameObject().ActiveSelf()) << "back in the pool";
}

TEST(BrokenBlockParticle, AboutOneCollisionInFiveMakesASound) {
    Testing::SoundBoardWorld w;
    BrokenBlockParticle& debris =
        w.world.CreateObject("Effect").AddComponent<BrokenBlockParticle>();
    int reported = 0;
    constexpr int kHits = 10000;
    for (int i = 0; i < kHits; ++i)
        reported += debris.HandleParticleCollision();
    const std::vector<std::string> plays = w.TakePlays();
    // Each reported hit must match exactly one play, and the next check requires all of those
    // plays to be the same clip.
    EXPECT_EQ(plays.size(), static_cast<size_t>(reported));
    EXPECT_EQ(std::count(plays.begin(), plays.end(), "choose.wav"), reported)
        << "the debris-hit clip of the sound settings";
    // Binomial(10000, 0.2): mean 2000, standard deviation 40.
    EXPECT_NEAR(reported, 2000, 200);
}

}  // namespace
}  // namespace Tessel
