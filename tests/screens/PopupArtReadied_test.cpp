// The art of every popup is readied while it is hidden, at the size it shows at: the game's
// first pause, lost game, rating and quit popups draw from rasters made ahead (off the main
// thread on a real device), never from one rasterised in the frame they appear.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "game/GameManager.h"
#include "screens/GUIQuit.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Engine::NullRenderDevice;
using Testing::GameSession;

constexpr int kFade = 30;  // a popup's fade, with room
constexpr int kTiny = 8;   // pixels

std::string Describe(const NullRenderDevice::ImageRequest& request) {
    return request.path.substr(request.path.rfind("/art/") + 1) + " at " +
           std::to_string(request.width) + "x" + std::to_string(request.height) + ", frame " +
           std::to_string(request.frame);
}

TEST(PopupArtReadied, EveryPopupsFirstFrameDrawsRastersMadeAheadAtItsSize) {
    GameSession game;
    auto& device = static_cast<NullRenderDevice&>(game.Backend().Renderer());
    ASSERT_TRUE(
        game.RunUntil([&] { return device.FrameNumber() > Engine::Sprite::kStartUpFrames; }));
    ASSERT_FALSE(device.Prefetches().empty());
    ASSERT_TRUE(game.StartPlaying());
    GameManager& manager = game.Game();

    game.Tap("pause");
    game.RunFrames(kFade);
    game.Tap("resume");
    game.RunFrames(kFade);
    // A first lost game is a record: the celebration, then the game-over popup.
    game.SetUpOneDropFromLosing();
    game.MakeTheLosingDrop();
    ASSERT_TRUE(game.RunUntil([&] { return manager.Phase() == FlowPhase::GameOver; }));
    game.RunFrames(kFade * 4);
    game.Tap("rate");
    game.RunFrames(kFade);
    game.Tap("remind_later");
    game.RunFrames(kFade);
    game.World().FindComponent<GUIQuit>()->Show();
    game.RunFrames(kFade * 2);

    // UI art made at once after the start-up frames (not from a stand-in while it grows): each
    // raster readied at that very size, but for the first tiny frames of a button popping in
    // from nothing, which cost next to nothing to draw.
    int checked = 0;
    for (const NullRenderDevice::ImageRequest& load : device.Loads()) {
        if (load.frame <= Engine::Sprite::kStartUpFrames || load.mayWait ||
            load.path.find("/art/ui/") == std::string::npos) {
            continue;
        }
        if (load.width <= kTiny && load.height <= kTiny)
            continue;
        ++checked;
        bool readied = false;
        for (const NullRenderDevice::ImageRequest& prefetch : device.Prefetches()) {
            readied = readied || (prefetch.frame < load.frame && prefetch.path == load.path &&
                                  prefetch.width == load.width && prefetch.height == load.height);
        }
        EXPECT_TRUE(readied) << Describe(load) << " was not made ahead";
    }
    EXPECT_GE(checked, 10) << "the popups' panels, buttons and icons";
}

}  // namespace
}  // namespace Tessel
