// The SDL render device on SDL's software renderer drawing into a memory surface (no window, no
// display): render pixels mapped onto the window's own pixels with bars, a frame equal to the one
// shown not sent again while a change of a texture's pixels under the same id is, and a
// screenshot that shows the picture even after frames were skipped; an opaque draw over the whole
// frame hiding what came before it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/sdl/ImageProbe.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

using namespace Engine;

namespace {

constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

class SdlRenderDeviceTest : public ::testing::Test {
protected:
    SdlRenderDeviceTest()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, 200, 500, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SdlRenderDeviceTest() override {
        device.reset();
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void SetUp() override {
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        device = std::make_unique<SdlRenderDevice>(renderer, "");  // no disk cache
        // A 100x200 game in a 200x500 window: twice the size, 50 px bars above and below.
        device->SetWindowPixels({200.f, 500.f});
        device->SetLogicalSize({100.f, 200.f});
    }

    // One frame: cleared blue, an untextured red square at render pixels (10, 20), 10 on a side.
    void DrawFrame(Color square = {1.f, 0.f, 0.f, 1.f}, TextureId texture = 0) {
        const Vertex quad[4] = {{{10.f, 20.f}, square, {0.f, 0.f}},
                                {{20.f, 20.f}, square, {1.f, 0.f}},
                                {{20.f, 30.f}, square, {1.f, 1.f}},
                                {{10.f, 30.f}, square, {0.f, 1.f}}};
        device->BeginFrame({0.f, 0.f, 1.f, 1.f});
        device->DrawGeometry(texture, quad, 4, kQuad, 6);
        device->EndFrame();
    }
    Uint32 Pixel(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->w + x] & 0xFFFFFFu;
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlRenderDevice> device;
};

}  // namespace

TEST_F(SdlRenderDeviceTest, RenderPixelsLandOnTheWindowsPixelsWithBarsWhereTheShapesDiffer) {
    EXPECT_EQ(device->OutputSize(), (Vec2{100.f, 200.f})) << "the game lays out in render pixels";
    EXPECT_FLOAT_EQ(device->PixelScale(), 2.f);
    DrawFrame();
    EXPECT_TRUE(device->FrameChanged());
    // The square covers window pixels 20..39 across and 50 + 40..59 down.
    EXPECT_EQ(Pixel(20, 90), 0xFF0000u);
    EXPECT_EQ(Pixel(39, 109), 0xFF0000u);
    EXPECT_EQ(Pixel(40, 109), 0x0000FFu) << "right of the square: the clear colour";
    EXPECT_EQ(Pixel(19, 90), 0x0000FFu);
    EXPECT_EQ(Pixel(100, 49), 0x000000u) << "the bar above the game";
    EXPECT_EQ(Pixel(100, 50), 0x0000FFu);
    EXPECT_EQ(Pixel(100, 450), 0x000000u) << "the bar below";
}

TEST_F(SdlRenderDeviceTest, AnEqualFrameIsNotSentButNewPixelsUnderTheSameTextureIdAre) {
    DrawFrame();
    ASSERT_TRUE(device->FrameChanged());
    // Paint over the window: a frame that is sent again would repaint it.
    SDL_FillRect(surface, nullptr, 0xFF00FF00u);
    DrawFrame();
    EXPECT_FALSE(device->FrameChanged()) << "the same picture is not drawn again";
    EXPECT_EQ(Pixel(100, 300), 0x00FF00u);
    DrawFrame({1.f, 0.f, 0.f, 0.99f});
    EXPECT_TRUE(device->FrameChanged()) << "a change of alpha is a new picture";
    EXPECT_EQ(Pixel(100, 300), 0x0000FFu);

    const TextureId text = device->RenderText("1", 16, 0);
    if (text == 0)
        GTEST_SKIP() << "no font on this machine to render text with";
    DrawFrame(Color::White(), text);
    ASSERT_TRUE(device->FrameChanged());
    DrawFrame(Color::White(), text);
    ASSERT_FALSE(device->FrameChanged());
    EXPECT_EQ(device->RenderText("2", 16, text), text) << "the label keeps its id";
    DrawFrame(Color::White(), text);
    EXPECT_TRUE(device->FrameChanged()) << "same draw list, new text in the texture";

    device->ForceRedraw();  // the window was uncovered
    DrawFrame(Color::White(), text);
    EXPECT_TRUE(device->FrameChanged());
}

TEST_F(SdlRenderDeviceTest, AScreenshotAfterSkippedFramesShowsThePictureWithoutTheBars) {
    DrawFrame();
    DrawFrame();
    ASSERT_FALSE(device->FrameChanged());
    SDL_FillRect(surface, nullptr, 0xFF00FF00u);
    const std::string path =
        (std::filesystem::temp_directory_path() / "tessel-sdl-device-shot.png").string();
    ASSERT_TRUE(device->SaveScreenshot(path));
    ImageRegionStats whole;
    ASSERT_TRUE(ReadPngRegionStats(path, 0.0, 0.0, 1.0, 1.0, whole)) << whole.error;
    EXPECT_EQ(whole.imageWidth, 200);
    EXPECT_EQ(whole.imageHeight, 400) << "the letterboxed game, not the bars";
    ImageRegionStats square;
    ASSERT_TRUE(ReadPngRegionStats(path, 0.1, 0.1, 0.1, 0.05, square)) << square.error;
    EXPECT_NEAR(square.meanRed, 255.0, 0.5);
    EXPECT_NEAR(square.meanBlue, 0.0, 0.5);
    std::remove(path.c_str());
}

TEST_F(SdlRenderDeviceTest, AnOpaqueDrawOverTheWholeFrameHidesWhatCameBeforeAndNothingElseDoes) {
    const auto fullFrame = [](Color color, float shortBy = 0.f) {
        return std::array<Vertex, 4>{{{{-5.f, -5.f}, color, {0.f, 0.f}},
                                      {{105.f - shortBy, -5.f}, color, {1.f, 0.f}},
                                      {{105.f - shortBy, 205.f}, color, {1.f, 1.f}},
                                      {{-5.f, 205.f}, color, {0.f, 1.f}}}};
    };
    const Rect topHalf{0.f, 0.f, 100.f, 100.f};
    struct Case {
        const char* what;
        Color cover;
        float shortBy;
        const Rect* clip;
        Uint32 square;  // the red square at window (25, 95) after the frame
        Uint32 below;   // a pixel of the game area away from the square, in the lower half
    };
    const Case cases[] = {
        {"opaque over the whole frame", {0.f, 1.f, 0.f, 1.f}, 0.f, nullptr, 0x00FF00u, 0x00FF00u},
        {"half transparent", {0.f, 1.f, 0.f, 0.5f}, 0.f, nullptr, 0x808000u, 0x008080u},
        {"clipped to the top half", {0.f, 1.f, 0.f, 1.f}, 0.f, &topHalf, 0x00FF00u, 0x0000FFu},
        {"ten pixels short of the right edge",
         {0.f, 1.f, 0.f, 1.f},
         15.f,
         nullptr,
         0x00FF00u,
         0x00FF00u},
    };
    for (const Case& c : cases) {
        SDL_FillRect(surface, nullptr, 0xFFFF00FFu);  // what an uncleared back buffer may hold
        const Vertex square[4] = {{{10.f, 20.f}, {1.f, 0.f, 0.f, 1.f}, {0.f, 0.f}},
                                  {{20.f, 20.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 0.f}},
                                  {{20.f, 30.f}, {1.f, 0.f, 0.f, 1.f}, {1.f, 1.f}},
                                  {{10.f, 30.f}, {1.f, 0.f, 0.f, 1.f}, {0.f, 1.f}}};
        const auto cover = fullFrame(c.cover, c.shortBy);
        device->BeginFrame({0.f, 0.f, 1.f, 1.f});
        device->DrawGeometry(0, square, 4, kQuad, 6);
        device->SetClipRect(c.clip);
        device->DrawGeometry(0, cover.data(), 4, kQuad, 6);
        device->SetClipRect(nullptr);
        device->EndFrame();
        ASSERT_TRUE(device->FrameChanged()) << c.what;
        const auto near = [](Uint32 have, Uint32 want) {
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(int((have >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2)
                    return false;
            }
            return true;
        };
        EXPECT_PRED2(near, Pixel(25, 95), c.square) << c.what;
        EXPECT_PRED2(near, Pixel(20, 400), c.below) << c.what;
        EXPECT_EQ(Pixel(199, 400), c.shortBy > 0.f ? 0x0000FFu : Pixel(20, 400))
            << c.what << ": the right edge of the game";
        EXPECT_EQ(Pixel(100, 20), 0x000000u) << c.what << ": the bars stay black";
    }
}

// The same frames drawn by a device that keeps the unchanging first part in a layer and by one
// that draws every frame whole: every pixel equal after every frame, while a square moves on top,
// a colour inside the layer changes, a label's pixels change under the same id and the window
// is uncovered.
TEST_F(SdlRenderDeviceTest, FramesFromTheLayerShowWhatDrawingThemWholeShows) {
    SDL_Surface* wholeSurface =
        SDL_CreateRGBSurfaceWithFormat(0, 200, 500, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(wholeSurface, nullptr);
    SDL_Renderer* wholeRenderer = SDL_CreateSoftwareRenderer(wholeSurface);
    ASSERT_NE(wholeRenderer, nullptr);
    {
        SdlRenderDevice whole(wholeRenderer, "");
        whole.SetLayerAllowed(false);
        whole.SetWindowPixels({200.f, 500.f});
        whole.SetLogicalSize({100.f, 200.f});
        const TextureId label = device->RenderText("1", 16, 0);
        const TextureId wholeLabel = whole.RenderText("1", 16, 0);

        const auto square = [](std::array<Vertex, 4>& quad, float x, float y, float size,
                               Color color) {
            quad = {{{{x, y}, color, {0.f, 0.f}},
                     {{x + size, y}, color, {1.f, 0.f}},
                     {{x + size, y + size}, color, {1.f, 1.f}},
                     {{x, y + size}, color, {0.f, 1.f}}}};
        };
        const auto drawFrame = [&](SdlRenderDevice& target, TextureId text, int frame) {
            std::array<Vertex, 4> quad;
            target.BeginFrame({0.f, 0.f, 1.f, 1.f});
            // The still part: a board, a half-transparent panel, a cell that turns at frame 6,
            // a label.
            square(quad, 5.f, 5.f, 90.f, {0.2f, 0.3f, 0.4f, 1.f});
            target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            square(quad, 15.f, 15.f, 40.f, {1.f, 1.f, 1.f, 0.5f});
            target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            square(quad, 30.f, 60.f, 10.f,
                   frame < 6 ? Color{0.f, 1.f, 0.f, 1.f} : Color{1.f, 1.f, 0.f, 1.f});
            target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            if (text != 0) {
                square(quad, 50.f, 120.f, 20.f, Color::White());
                target.DrawGeometry(text, quad.data(), 4, kQuad, 6);
            }
            // On top: a label stretched over the piece's way, a piece moving a pixel a frame,
            // blended over the still part, a marker over the piece that the piece's old and new
            // places both touch, and a flash that shows for one frame.
            if (text != 0) {
                square(quad, 8.f, 44.f, 23.f, {1.f, 1.f, 1.f, 0.8f});
                target.DrawGeometry(text, quad.data(), 4, kQuad, 6);
            }
            square(quad, 10.f + static_cast<float>(frame), 40.f, 12.f, {1.f, 0.f, 0.f, 0.75f});
            target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            // (Each clipped on its own, so it stays a command of its own.)
            const Rect markerClip{0.f, 0.f, 100.f, 100.f};
            target.SetClipRect(&markerClip);
            square(quad, 19.f, 38.f, 8.f, {0.f, 1.f, 1.f, 0.6f});
            target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            if (frame == 13) {
                const Rect flashClip{0.f, 100.f, 100.f, 100.f};
                target.SetClipRect(&flashClip);
                square(quad, 60.f, 150.f, 15.f, {1.f, 0.f, 1.f, 1.f});
                target.DrawGeometry(0, quad.data(), 4, kQuad, 6);
            }
            target.SetClipRect(nullptr);
            target.EndFrame();
        };
        for (int frame = 0; frame < 20; ++frame) {
            if (frame == 9 && label != 0) {
                ASSERT_EQ(device->RenderText("2", 16, label), label);
                ASSERT_EQ(whole.RenderText("2", 16, wholeLabel), wholeLabel);
            }
            if (frame == 11) {
                // Uncovered, and what the window showed is gone.
                SDL_FillRect(surface, nullptr, 0xFF00FF00u);
                device->ForceRedraw();
                whole.ForceRedraw();
            }
            drawFrame(*device, label, frame);
            drawFrame(whole, wholeLabel, frame);
            ASSERT_TRUE(device->FrameChanged()) << "frame " << frame;
            const size_t bytes = static_cast<size_t>(surface->pitch) * surface->h;
            const auto* layered = static_cast<const unsigned char*>(surface->pixels);
            const auto* drawnWhole = static_cast<const unsigned char*>(wholeSurface->pixels);
            size_t differing = 0;
            for (size_t i = 0; i < bytes; ++i)
                differing += layered[i] != drawnWhole[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u) << "bytes that differ after frame " << frame;
        }
        EXPECT_GE(device->LayerReuses(), 5u) << "the layer was in use";
        EXPECT_GE(device->PartialRepaints(), 5u) << "only what changed was drawn again";
        EXPECT_EQ(whole.PartialRepaints(), 0u);
        EXPECT_GE(device->LayerRedraws(), 3u) << "drawn again after each change inside it";
        EXPECT_EQ(whole.LayerReuses() + whole.LayerRedraws(), 0u);
    }
    SDL_DestroyRenderer(wholeRenderer);
    SDL_FreeSurface(wholeSurface);
}
