// A window skips presenting a frame whose draw list has the signature of the picture on screen.
// Through the whole game (start-up, a drop with its flight, clears and score effects, then
// standing still), every frame that draws anything differently must get a new signature, so no
// animation ever freezes on screen; and a game standing still must repeat its signature, so an
// idle window does not redraw.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderDevice.h"
#include "tests/support/GameSession.h"

namespace Tessel::Testing {

namespace {

// What a frame drew, as the null device recorded it: for every draw its texture, bounds, first
// colour and size. Independent of the signature, which hashes the full vertex data.
std::vector<Engine::NullRenderDevice::DrawRecord> Draws(const Engine::NullRenderDevice& device) {
    std::vector<Engine::NullRenderDevice::DrawRecord> draws;
    for (int i = 0; i < device.DrawCount(); ++i)
        draws.push_back(device.Draw(i));
    return draws;
}

bool Same(const std::vector<Engine::NullRenderDevice::DrawRecord>& a,
          const std::vector<Engine::NullRenderDevice::DrawRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].texture != b[i].texture || a[i].bounds != b[i].bounds ||
            a[i].color != b[i].color || a[i].vertexCount != b[i].vertexCount) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(GameFlowRedraw, EveryFrameThatDrawsSomethingElseHasANewSignatureAndAStillGameRepeatsIt) {
    SessionOptions options;
    options.seed = 11;
    GameSession session(options);
    const auto& device = static_cast<const Engine::NullRenderDevice&>(session.Backend().Renderer());
    std::vector<Engine::NullRenderDevice::DrawRecord> previous;
    uint64_t previousSignature = 0;
    int changed = 0, still = 0, frame = 0;
    auto check = [&] {
        const std::vector<Engine::NullRenderDevice::DrawRecord> draws = Draws(device);
        const uint64_t signature = device.LastFrame().Signature();
        if (frame > 0) {
            if (!Same(draws, previous)) {
                ++changed;
                EXPECT_NE(signature, previousSignature)
                    << "frame " << frame << " draws something else but would not be presented";
            } else if (signature == previousSignature) {
                ++still;
            }
        }
        previous = draws;
        previousSignature = signature;
        ++frame;
    };
    // Each frame starts by looking at what the one before it drew.
    session.App().SetBeforeFrame([&](Engine::Application&) { check(); });
    ASSERT_TRUE(session.StartPlaying());
    ASSERT_TRUE(session.BotDrop());
    session.RunFrames(240);  // the drop's last effects, then four seconds of nothing
    EXPECT_GT(changed, 60) << "start-up and the drop animate";
    EXPECT_GT(still, 100) << "a game nobody touches draws the same picture again";
}

}  // namespace Tessel::Testing
