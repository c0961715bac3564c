// The floating bonus text and the praise: spawned from the pool, animated on their timelines,
// and returned to the pool cleaned up.

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "engine/pool/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "foundation/PrefsUtils.h"
#include "game/FloatingScore.h"
#include "game/HighlightText.h"
#include "game/ScoreController.h"
#include "tests/support/FrameStep.h"

using namespace Tessel;

namespace {

constexpr float kEps = 1e-3f;

// Templates as a scene would make them; the score text starts transparent so the fade shows.
const Engine::Prefab kFloatingScorePrefab{
    "FloatingScore", [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& object = world.CreateObject("FloatingScore", parent);
        Engine::GameObject& label = world.CreateObject("Label", &object.GetTransform());
        label.AddComponent<Engine::Text>().SetAlpha(0.f);
        object.AddComponent<FloatingScore>();
        return object;
    }};
const Engine::Prefab kHighlightTextPrefab{
    "HighlightText", [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& object = world.CreateObject("HighlightText", parent);
        object.AddComponent<Engine::SpriteRenderer>();
        object.AddComponent<HighlightText>();
        return object;
    }};

class ScoreEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefsUtils::Detach();
        PrefsUtils::DeleteAll();
        score = &world.CreateObject("Score").AddComponent<ScoreController>();
        score->SetScorePrefab(&kFloatingScorePrefab);
        score->SetHighlightTextPrefab(&kHighlightTextPrefab);
        score->SetPraiseSprites(&cool, &good, &excellent);
    }
    void TearDown() override { PrefsUtils::DeleteAll(); }

    void StepFrames(int frames) { Testing::StepFrames(world, frames); }
    // The instance the pool handed out last (every spawn parks under nothing else).
    template <class T>
    T* Live() {
        T* found = nullptr;
        world.ForEachComponent<T>([&](T& c) {
            if (c.GetGameObject().ActiveInHierarchy())
                found = &c;
        });
        return found;
    }

    Engine::World world;
    ScoreController* score = nullptr;
    Engine::Sprite cool{"art/praise_cool.svg", {512.f, 192.f}, 128.f};
    Engine::Sprite good{"art/praise_good.svg", {512.f, 192.f}, 128.f};
    Engine::Sprite excellent{"art/praise_excellent.svg", {512.f, 192.f}, 128.f};
};

}  // namespace

TEST_F(ScoreEffectsTest, TheBonusTextGrowsRisesFadesAndGoesBackToThePool) {
    const Engine::Vec3 landing{1.5f, -2.f, 0.f};
    score->AddScoreText(2, landing);
    FloatingScore* floating = Live<FloatingScore>();
    ASSERT_NE(floating, nullptr);
    Engine::Transform& node = floating->GetTransform();
    Engine::Text& text = *floating->scoreText();
    EXPECT_EQ(text.text(), "+ 30");
    EXPECT_EQ(score->currentScore(), 30);
    EXPECT_NEAR(node.Position().x, landing.x, kEps);

    struct Sample {
        int frame;  // frames since the spawn, 60 per second
        float scale;
        float rise;  // above the landing height
        float alpha;
    };
    // Eases are OutQuad unless named: 0.3 s into the 0.6 s rise and fade-out is 3/4 of the way.
    const Sample timeline[] = {
        {27, 0.f, 0.f, 0.f},        // 0.45 s: still waiting, hidden
        {54, 1.2f, 0.f, 1.f},       // 0.9 s: grown to 1.2; faded in by 0.7 s
        {72, 1.f, 0.f, 1.f},        // 1.2 s: settled at 1 (OutBack)
        {90, 1.f, 0.f, 1.f},        // 1.5 s: held; the rise and the fade-out begin
        {108, 1.f, 1.125f, 0.25f},  // 1.8 s
        {125, 1.f, 1.5f, 0.f},      // 2.08 s: all but done
    };
    int frame = 0;
    for (const Sample& s : timeline) {
        SCOPED_TRACE(testing::Message() << "frame " << s.frame);
        StepFrames(s.frame - frame);
        frame = s.frame;
        EXPECT_NEAR(node.LocalScale().x, s.scale, 0.01f);
        EXPECT_NEAR(node.Position().y - landing.y, s.rise, 0.01f);
        EXPECT_NEAR(text.color().a, s.alpha, 0.01f);
    }
    EXPECT_TRUE(floating->GetGameObject().ActiveInHierarchy());

    StepFrames(2);  // the 2.1 s timeline ends
    EXPECT_FALSE(floating->GetGameObject().ActiveInHierarchy()) << "back in the pool";
    EXPECT_EQ(Engine::ObjectPool::Of(world).ParkedCount(kFloatingScorePrefab), 1u);
    EXPECT_EQ(text.text(), "");
    EXPECT_NEAR(text.color().a, 1.f, kEps);
    EXPECT_NEAR(node.LocalScale().x, 0.f, kEps);
}

TEST_F(ScoreEffectsTest, OverlappingBonusTextsRunIndependently) {
    score->AddScoreText(1, {0.f, 0.f, 0.f});
    FloatingScore* first = Live<FloatingScore>();
    StepFrames(60);
    score->AddScoreText(3, {0.f, 1.f, 0.f});
    FloatingScore* second = Live<FloatingScore>();
    ASSERT_NE(first, second) << "the first is still animating, so a second instance is made";
    EXPECT_EQ(second->scoreText()->text(), "+ 60");
    EXPECT_EQ(first->scoreText()->text(), "+ 10");

    StepFrames(70);  // 2.17 s after the first: only the first has ended
    EXPECT_FALSE(first->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(second->GetGameObject().ActiveInHierarchy());
    EXPECT_NEAR(second->GetTransform().LocalScale().x, 1.f, 0.01f);
    StepFrames(60);
    EXPECT_FALSE(second->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(Engine::ObjectPool::Of(world).ParkedCount(kFloatingScorePrefab), 2u);
}

TEST_F(ScoreEffectsTest, ThePraiseMatchesTheLinesAndShrinksBackIntoThePool) {
    const std::pair<int, const Engine::Sprite*> cases[] = {
        {0, nullptr}, {1, nullptr}, {2, &cool}, {3, &good}, {4, &excellent}, {7, &excellent}};
    for (const auto& [lines, sprite] : cases) {
        SCOPED_TRACE(testing::Message() << lines << " lines");
        score->AddHighlightText(lines);
        HighlightText* praise = Live<HighlightText>();
        if (sprite == nullptr) {
            EXPECT_EQ(praise, nullptr);
            continue;
        }
        ASSERT_NE(praise, nullptr);
        Engine::Transform& node = praise->GetTransform();
        EXPECT_EQ(praise->renderer()->sprite(), sprite);
        EXPECT_NEAR(node.Position().x, 0.f, kEps);
        EXPECT_NEAR(node.Position().y, 0.f, kEps);
        praise->renderer()->SetColor({1.f, 0.f, 0.f, 0.5f});  // any tint is undone at the end
        StepFrames(40);                                       // 0.67 s: still waiting
        EXPECT_NEAR(node.LocalScale().x, 0.f, kEps);
        StepFrames(32);  // 1.2 s: popped up to 1.5
        EXPECT_NEAR(node.LocalScale().x, 1.5f, 0.01f);
        StepFrames(30);  // 1.7 s: held
        EXPECT_NEAR(node.LocalScale().x, 1.5f, 0.01f);
        StepFrames(19);  // 2.0 s: shrunk away and parked
        EXPECT_FALSE(praise->GetGameObject().ActiveInHierarchy());
        EXPECT_NEAR(node.LocalScale().x, 0.f, kEps);
        const Engine::Color white{1.f, 1.f, 1.f, 1.f};
        EXPECT_EQ(praise->renderer()->color().r, white.r);
        EXPECT_EQ(praise->renderer()->color().g, white.g);
        EXPECT_EQ(praise->renderer()->color().a, white.a);
    }
}
