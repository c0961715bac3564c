// Cameras, sprites and their assets, particles, and what the render system draws in which order
// (read back from the null device's record of the frame).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/render/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RasterPrefetch.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ResourceRoot.h"

using namespace Engine;

namespace {

// A headless platform of a given screen, the shipped resources, and one render system.
class RenderTest : public ::testing::Test {
protected:
    // The world is handed the backend's address, so the backend has to be constructed first; the
    // member order below ensures that.
    explicit RenderTest(Vec2 screen = {720.f, 1280.f})
        : backend(HeadlessBackend::Options{screen}), world(&backend, 3) {}

    // The downcast relies on the headless backend's renderer being a NullRenderDevice, whose
    // record of draws the tests read.
    NullRenderDevice& Device() { return static_cast<NullRenderDevice&>(backend.Renderer()); }
    // Stepping comes before rendering, so the recorded draws show the world as that step left it.
    void Frame() {
        world.Step();
        renderer.Render(world, Device());
    }
    // The size is half the visible height in world units: at 5, the 1280 px screen shows 10 units,
    // which is 128 px per unit.
    Camera& AddCamera(float size = 5.f, Vec3 position = {}) {
        GameObject& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Camera>(size);
    }
    SpriteRenderer& AddSprite(const char* name, int order, Color color = Color::White()) {
        GameObject& object = world.CreateObject(name);
        // This local name hides the fixture's render system within the helper.
        SpriteRenderer& renderer =
            object.AddComponent<SpriteRenderer>(Assets::Sprite("art/cell_empty.svg"), order);
        renderer.SetColor(color);
        return renderer;
    }
    // The colours of the frame's draws, in draw order: tests mark renderers by colour.
    std::vector<float> DrawnReds() {
        std::vector<float> reds;
        for (int i = 0; i < Device().DrawCount(); ++i)
            reds.push_back(Device().Draw(i).color.r);
        return reds;
    }

    // Members are built in this order and destroyed in reverse, so the resource root and the
    // backend are there before the world and outlive it.
    Tessel::Testing::ScopedResourceRoot root;
    HeadlessBackend backend;
    World world;
    RenderSystem renderer;
};

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(Camera, MapsScreenCornersAndCentreBothWaysOnTallAndSquatScreens) {
    struct Case {
        Vec2 screen;
        float halfWidth;  // world units visible either side of the camera at size 5
    };
    // The half width is size times aspect: 5 x 9 / 16 = 2.8125 on the tall screen and 5 x 768 /
    // 1024 = 3.75 on the squat one.
    for (const Case& c : {Case{{720.f, 1280.f}, 5.f * 9.f / 16.f}, Case{{768.f, 1024.f}, 3.75f}}) {
        World world;
        GameObject& object = world.CreateObject("Camera");
        object.GetTransform().SetPosition({1.f, 2.f, -10.f});
        Camera& camera = object.AddComponent<Camera>(5.f);
        camera.SetScreenSize(c.screen);
        const std::string label = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);

        EXPECT_NEAR(camera.aspect(), c.screen.x / c.screen.y, 1e-6f) << label;
        EXPECT_NEAR(camera.PixelsPerUnit(), c.screen.y / 10.f, 1e-4f) << label;
        ExpectNear(camera.ScreenToWorld(c.screen * 0.5f), {1.f, 2.f}, label + " centre");
        // Screen y grows downwards and world y upwards, so the top-left pixel maps to y = 2 + 5 =
        // 7, and the bottom-right one below to 2 - 5 = -3.
        ExpectNear(camera.ScreenToWorld({0.f, 0.f}), {1.f - c.halfWidth, 7.f}, label + " top-left");
        ExpectNear(camera.ScreenToWorld(c.screen), {1.f + c.halfWidth, -3.f},
                   label + " bottom-right");
        const Rect view = camera.ViewRect();
        // The view rectangle starts at its lowest world y, -3, unlike the screen, whose origin is
        // the top.
        ExpectNear({view.x, view.y}, {1.f - c.halfWidth, -3.f}, label + " view");
        // On the tall screen the view starts at x = 1 - 2.8125 = -1.8125, so the point at x = -2.5
        // lies outside it and still has to survive the round trip unclamped.
        for (Vec2 world_point : {Vec2{0.f, 0.f}, Vec2{-2.5f, 4.25f}, Vec2{3.f, -1.f}}) {
            ExpectNear(camera.ScreenToWorld(camera.WorldToScreen(world_point)), world_point,
                       label + " round trip");
        }
    }
}

TEST(Camera, MainIsTheTaggedActiveCameraElseTheFirstActiveOne) {
    World world;
    GameObject& first = world.CreateObject("first");
    Camera& firstCamera = first.AddComponent<Camera>();
    GameObject& tagged = world.CreateObject("tagged");
    tagged.SetTag("MainCamera");
    Camera& taggedCamera = tagged.AddComponent<Camera>();

    // The tagged camera was created second, so it can only win by its tag.
    EXPECT_EQ(Camera::Main(world), &taggedCamera);
    tagged.SetActive(false);
    EXPECT_EQ(Camera::Main(world), &firstCamera);
    // Here the component is disabled while its object stays active; either way of switching a
    // camera off takes it out of the choice.
    firstCamera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(RenderTest, TheCameraFollowsThePlatformsRenderResolution) {
    Camera& camera = AddCamera(8.f);
    EXPECT_EQ(camera.ScreenSize(), Vec2(720.f, 1280.f));
    // The camera is not told of the change directly. Its size fixes the visible height, so the
    // taller screen keeps its top edge at y = 8.
    backend.SetRenderResolution(720, 1560, true);
    EXPECT_EQ(camera.ScreenSize(), Vec2(720.f, 1560.f));
    ExpectNear(camera.ScreenToWorld({360.f, 0.f}), {0.f, 8.f}, "top centre");
}

TEST_F(RenderTest, SpritesDrawBySortingOrderThenCreationOrderAndSkipTheInvisible) {
    Camera& camera = AddCamera();
    camera.SetBackgroundColor({0.1f, 0.2f, 0.3f, 1.f});
    AddSprite("a", 5, {0.1f, 1.f, 1.f, 1.f});
    AddSprite("b", -1, {0.2f, 1.f, 1.f, 1.f});
    AddSprite("c", 5, {0.3f, 1.f, 1.f, 1.f});
    AddSprite("transparent", 0, {0.4f, 1.f, 1.f, 0.f});
    AddSprite("inactive", 0, {0.5f, 1.f, 1.f, 1.f}).GetGameObject().SetActive(false);
    AddSprite("no sprite", 0, {0.6f, 1.f, 1.f, 1.f}).SetSprite(nullptr);
    AddSprite("disabled", 0, {0.7f, 1.f, 1.f, 1.f}).SetEnabled(false);
    SpriteRenderer& late = AddSprite("raised later", 0, {0.8f, 1.f, 1.f, 1.f});

    Frame();
    EXPECT_EQ(Device().ClearColor(), (Color{0.1f, 0.2f, 0.3f, 1.f}));
    // The order -1 sprite comes first, then the one at 0, then the two at 5 in creation order. The
    // four missing reds are the sprites with zero alpha, an inactive object, no sprite and a
    // disabled renderer.
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f, 0.8f, 0.1f, 0.3f}));

    // Raising the order from 0 to 6 puts it above both sprites at 5, so the next frame must sort
    // by the new value.
    late.SetSortingOrder(6);
    Frame();
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.2f, 0.1f, 0.3f, 0.8f}));
}

TEST_F(RenderTest, NothingIsDrawnInTheWorldWithoutACamera) {
    AddSprite("a", 0);
    Frame();
    EXPECT_EQ(Device().DrawCount(), 0);
    // The screen is still cleared, to black, when no camera supplies a background colour.
    EXPECT_EQ(Device().ClearColor(), Color::Black());
}

TEST_F(RenderTest, ASpriteCoversItsWorldSizeThroughItsNodeAndIsRasterisedLargeEnough) {
    AddCamera(5.f);  // 1280 px / 10 units: 128 px per unit
    SpriteRenderer& sprite = AddSprite("cell", 0);
    ASSERT_NE(sprite.sprite(), nullptr);
    EXPECT_EQ(sprite.sprite()->PixelSize(), Vec2(128.f, 128.f));
    // Art of 128 px covering one world unit shows that the default scale is 128 px per unit.
    EXPECT_EQ(sprite.DrawSize(), Vec2(1.f, 1.f));
    sprite.GetTransform().SetPosition({1.f, -2.f, 0.f});
    sprite.GetTransform().SetLocalScale({2.f, 0.5f, 1.f});

    Frame();
    ASSERT_EQ(Device().DrawCount(), 1);
    const NullRenderDevice::DrawRecord& draw = Device().Draw(0);
    // Centre (360 + 128, 640 + 256), 256 x 64 pixels.
    EXPECT_NEAR(draw.bounds.x, 488.f - 128.f, 1e-3f);
    EXPECT_NEAR(draw.bounds.y, 896.f - 32.f, 1e-3f);
    EXPECT_NEAR(draw.bounds.width, 256.f, 1e-3f);
    EXPECT_NEAR(draw.bounds.height, 64.f, 1e-3f);
    EXPECT_EQ(Device().TexturePath(draw.texture), Resources::Path("art/cell_empty.svg"));
    // At scale 2 the sprite is 2 x 128 = 256 px wide; a larger raster would do, a smaller one
    // would be stretched.
    EXPECT_GE(Device().GetTextureSize(draw.texture).width, 256);

    const TextureId first = draw.texture;
    // The width falls to 1.9 x 128 = 243 px, which the existing raster still covers, so the
    // texture id must not change.
    sprite.GetTransform().SetLocalScale({1.9f, 0.5f, 1.f});  // a little smaller: same raster
    Frame();
    EXPECT_EQ(Device().Draw(0).texture, first);
    sprite.GetTransform().SetLocalScale({0.f, 0.f, 1.f});
    Frame();
    EXPECT_EQ(Device().DrawCount(), 0) << "a sprite scaled to nothing is not drawn";
}

TEST_F(RenderTest, RastersAreMadeAtTheScreenSizeTheyAreDrawnAtAndFreedWhenNothingDrawsThem) {
    AddCamera(5.f);                  // 128 render px per unit
    Device().SetPixelScale(0.625f);  // a 450-px window showing the 720-px game
    SpriteRenderer& small = AddSprite("small", 0);
    SpriteRenderer& large = AddSprite("large", 1);
    large.GetTransform().SetLocalScale({3.f, 3.f, 1.f});
    Frame();
    ASSERT_EQ(Device().DrawCount(), 2);
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(0).texture).width, 80) << "128 x 0.625";
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(1).texture).width, 240) << "384 x 0.625";
    // Both renderers share one sprite asset, so its count takes in the rasters of both sizes.
    EXPECT_EQ(small.sprite()->RasterCount(), 2) << "one sprite, two sizes on screen";

    // Growing a little every frame for a second rasterises a few times, not sixty.
    const int loadedBefore = Device().TexturesLoaded();
    for (int i = 1; i <= 60; ++i) {
        large.GetTransform().SetLocalScale({3.f + i / 60.f, 3.f + i / 60.f, 1.f});
        Frame();
    }
    // The width grows from 240 to 320 px over the loop. So few loads are possible only if a new
    // raster is made larger than the size needed at that moment.
    EXPECT_LE(Device().TexturesLoaded() - loadedBefore, 3);
    // At scale 4 the width is 4 x 128 x 0.625 = 320 px, so a smaller raster would have to be
    // stretched.
    EXPECT_GE(Device().GetTextureSize(Device().Draw(1).texture).width, 320) << "never drawn blurry";
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(0).texture).width, 80);

    // Hidden for a few seconds: its rasters are freed; the small one's stays.
    const TextureId largeTexture = Device().Draw(1).texture;
    // The texture id was saved beforehand because the large sprite has no draw to read it from
    // once it is hidden.
    large.GetGameObject().SetActive(false);
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_EQ(small.sprite()->RasterCount(), 1);
    // The device reports a width of 0 for an id whose texture has been freed.
    EXPECT_EQ(Device().GetTextureSize(largeTexture).width, 0) << "the device texture is freed";
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(0).texture).width, 80);
}

TEST_F(RenderTest, ArtNotShownYetIsReadiedAtItsLaidOutSizeOnceTheStartUpFramesEnd) {
    AddCamera(5.f);  // 128 render px per unit
    AddSprite("shown", 0);
    GameObject& hiddenObject = world.CreateObject("hidden");
    SpriteRenderer& hidden =
        hiddenObject.AddComponent<SpriteRenderer>(Assets::Sprite("art/ui/cup.svg"), 1);
    // The cup is asked for below at 800 px for scale 2, which is 400 px at scale 1.
    hidden.GetTransform().SetLocalScale({2.f, 2.f, 1.f});
    hidden.GetGameObject().SetActive(false);
    // A popup: a disabled canvas, its panel inactive too, parked off screen.
    GameObject& popup = world.CreateObject("Popup");
    popup.AddComponent<RectTransform>();
    popup.AddComponent<Canvas>(5).SetEnabled(false);
    GameObject& panel = world.CreateObject("Panel", &popup.GetTransform());
    RectTransform& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panelRect.SetAnchoredPosition({-2000.f, 0.f});
    panelRect.SetSizeDelta({300.f, 200.f});
    panel.AddComponent<Image>(Assets::Sprite("art/ui/panel.svg"));
    panel.SetActive(false);

    const auto prefetched = [&] {
        std::vector<std::string> asked;
        // Each call reads the device's list afresh. Only the file name after the last slash is
        // kept, so the expected text does not depend on the resource root.
        for (const NullRenderDevice::ImageRequest& request : Device().Prefetches()) {
            asked.push_back(request.path.substr(request.path.rfind('/') + 1) + " " +
                            std::to_string(request.width) + "x" + std::to_string(request.height));
        }
        return asked;
    };
    // Counting from 1 runs one frame fewer than kStartUpFrames; the single Frame() after the check
    // completes the number, and the requests appear in it.
    for (uint64_t i = 1; i < Sprite::kStartUpFrames; ++i)
        Frame();
    EXPECT_TRUE(prefetched().empty()) << "nothing competes with the start-up's own rasters";
    Frame();
    // The drawn sprite has its raster; the hidden ones are asked for at their sizes.
    EXPECT_EQ(prefetched(), (std::vector<std::string>{"cup.svg 800x800", "panel.svg 300x350"}));
    // Running on for twice kWalkFrames gives a repeated request time to show up before the count
    // is taken again.
    for (uint64_t i = 0; i < 2 * RasterPrefetch::kWalkFrames; ++i)
        Frame();
    EXPECT_EQ(prefetched().size(), 2u) << "asked once";

    // Shown a little smaller than laid out: the readied raster serves, not one of its own.
    hidden.GetTransform().SetLocalScale({1.8f, 1.8f, 1.f});
    hidden.GetGameObject().SetActive(true);
    Frame();
    ASSERT_EQ(Device().DrawCount(), 2);
    // At 400 px per unit of scale, 1.8 needs 720 px; the 800 px raster is close enough above that
    // to be used as it is.
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(1).texture).width, 800) << "not 720";
    // Shown at under half its laid-out size: the readied raster would be too coarse, so the
    // panel gets one at its own size.
    panelRect.SetAnchoredPosition({0.f, 0.f});
    // A width of 120 against the readied 300 is a ratio of 0.4, below the half at which the
    // readied raster stops being reused.
    panelRect.SetSizeDelta({120.f, 80.f});
    panel.SetActive(true);
    // The popup was hidden twice over, by its inactive panel and its disabled canvas, so both have
    // to be switched on before the image draws.
    popup.GetComponent<Canvas>()->SetEnabled(true);
    Frame();
    ASSERT_EQ(Device().DrawCount(), 3);
    EXPECT_EQ(Device().GetTextureSize(Device().Draw(2).texture).width, 120);
}

TEST_F(RenderTest, ADeviceMadeWhereAnOldOneWasNeverSeesTheOldOnesTextures) {
    AddCamera();
    AddSprite("cell", 0);
    // Both devices live in one block, so the second has the first one's address.
    auto storage = std::make_unique<unsigned char[]>(sizeof(NullRenderDevice));
    // Placement new builds the device in the raw bytes. The unique_ptr frees only those bytes, so
    // each device's destructor has to be called by hand.
    auto* device = new (storage.get()) NullRenderDevice(Vec2{720.f, 1280.f});
    // The renderer is called directly because Frame() would draw to the backend's own device
    // instead.
    renderer.Render(world, *device);
    ASSERT_EQ(device->DrawCount(), 1);
    device->~NullRenderDevice();

    device = new (storage.get()) NullRenderDevice(Vec2{720.f, 1280.f});
    renderer.Render(world, *device);
    ASSERT_EQ(device->DrawCount(), 1);
    // The path is copied out while the device is alive, since the check comes after its
    // destruction.
    const std::string path = device->TexturePath(device->Draw(0).texture);
    device->~NullRenderDevice();
    EXPECT_EQ(path, Resources::Path("art/cell_empty.svg"))
        << "the sprite loads its texture again instead of reusing a dead id";
}

TEST_F(RenderTest, ParticlesFlyFallBounceOnceOnTheFloorAndDrawInOneCall) {
    AddCamera();
    GameObject& object = world.CreateObject("debris");
    object.GetTransform().SetPosition({0.f, 1.f, 0.f});
    ParticleSystem& particles = object.AddComponent<ParticleSystem>();
    ParticleSystem::Settings settings;
    settings.sprite = Assets::Sprite("art/particle.svg");
    // An equal minimum and maximum give all particles the same lifetime, so they die together and
    // the counts below are exact.
    settings.lifetimeMin = settings.lifetimeMax = 3.f;
    settings.floorY = 0.f;
    particles.SetSettings(settings);
    int hits = 0;
    particles.SetOnCollision([&hits] { ++hits; });

    // The five particles beyond the limit must neither fail the call nor push out others.
    particles.Emit(ParticleSystem::kMaxParticles + 5, {1.f, 0.5f, 0.f, 1.f});
    EXPECT_EQ(particles.AliveCount(), ParticleSystem::kMaxParticles) << "extra ones are dropped";
    Frame();
    ASSERT_EQ(Device().DrawCount(), 1);
    // A particle is a quad of four vertices, and the whole burst goes into a single draw.
    EXPECT_EQ(Device().Draw(0).vertexCount, 4 * ParticleSystem::kMaxParticles);

    // Thrown up at most 8 units/s against a gravity of 14, every particle is back on the floor
    // within 1.3 s and bounces there exactly once, falling through afterwards.
    for (int frame = 0; frame < 150; ++frame)
        Frame();
    // From y = 1 at 8 units/s the climb lasts 8 / 14 = 0.57 s and peaks at 1 + 64 / 28 = 3.29; the
    // fall from there takes 0.69 s, about 1.26 s in all. One hit for each particle means that none
    // was missed and none counted twice.
    EXPECT_EQ(hits, ParticleSystem::kMaxParticles);
    // The particles must still be alive here, or the loop would check nothing; at 60 frames a
    // second, the 151 frames so far are about 2.5 s of their 3 s.
    for (const ParticleSystem::Particle& particle : particles.Particles())
        EXPECT_TRUE(particle.bounced);
    // These bring the total to 191 frames, about 3.2 s at 60 a second, just past the lifetime.
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_EQ(particles.AliveCount(), 0) << "all lived their 3 s";
    EXPECT_EQ(Device().DrawCount(), 0);
    EXPECT_EQ(hits, ParticleSystem::kMaxParticles);

    // A fresh burst is needed because the earlier one has died out, and clearing an empty system
    // would prove nothing.
    particles.Emit(3, Color::White());
    object.SetActive(false);
    EXPECT_EQ(particles.AliveCount(), 0) << "deactivating clears the burst";
}

TEST_F(RenderTest, WorldTextSortsAmongSpritesAndIsRasterisedOnlyWhenItChanges) {
    AddCamera();
    AddSprite("below", 10, {0.1f, 1.f, 1.f, 1.f});
    GameObject& object = world.CreateObject("label");
    Text& text = object.AddComponent<Text>("+ 30", 0.5f);
    text.SetSortingOrder(20);
    text.SetColor({0.9f, 1.f, 1.f, 1.f});
    AddSprite("above", 30, {0.2f, 1.f, 1.f, 1.f});

    Frame();
    // The text at order 20 lands between the sprites at 10 and 30, so world text and sprites are
    // sorted in one list.
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.1f, 0.9f, 0.2f}));
    const NullRenderDevice::DrawRecord& label = Device().Draw(1);
    // 64 px per line at 128 px per unit: the null device sizes text 0.55 em per character.
    EXPECT_NEAR(label.bounds.width, static_cast<float>(static_cast<int>(0.55f * 64.f * 4.f)), 1.f);
    EXPECT_NEAR(label.bounds.Center().x, 360.f, 1.f) << "centred on the node";
    EXPECT_EQ(text.RasterCount(), 1);

    object.GetTransform().SetLocalScale({1.5f, 1.5f, 1.f});
    text.SetAlpha(0.5f);
    // Two frames are run so that a raster made one frame late would be counted too.
    Frame();
    Frame();
    EXPECT_EQ(text.RasterCount(), 1) << "scale and alpha do not rasterise again";
    text.SetText("+ 40");
    Frame();
    EXPECT_EQ(text.RasterCount(), 2);
}

TEST(ImageHeader, ReadsSizesFromPngAndSvgHeadersAndRejectsOthers) {
    const std::string dir = ::testing::TempDir();
    // The temporary stream closes at the end of its statement, so the bytes are on disk before the
    // path is returned to be read.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
        return dir + name;
    };
    // The explicit length of 24 is needed because the header contains zero bytes, at which a plain
    // string would stop. The last eight bytes are big-endian sizes: 0x012c is 300 wide and 0x30 is
    // 48 high.
    const std::string png =
        write("size.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x30", 24));
    struct Case {
        std::string path;
        bool ok;
        Vec2 size;
    };
    // The accepted SVGs cover width and height winning over the viewBox, stroke-width not being
    // taken for width, a px suffix, and percentages falling back to a viewBox with mixed
    // separators: "0, 0, 512 192" gives 512 x 192. A viewBox of zero width gives no usable size
    // and is refused, as are plain text and a missing file.
    const Case cases[] = {
        {png, true, {300.f, 48.f}},
        {write("a.svg", R"(<svg xmlns="x" width="128" height="64" viewBox="0 0 1 1">)"),
         true,
         {128.f, 64.f}},
        {write("b.svg",
               "<?xml version='1.0'?>\n<svg stroke-width='3'\n width='40px' "
               "height='20px'>"),
         true,
         {40.f, 20.f}},
        {write("c.svg", R"(<svg width="100%" height="100%" viewBox="0, 0, 512 192">)"),
         true,
         {512.f, 192.f}},
        {write("d.svg", R"(<svg viewBox="0 0 0 10">)"), false, {}},
        {write("e.txt", "hello"), false, {}},
        {dir + "missing.svg", false, {}},
    };
    for (const Case& c : cases) {
        Vec2 size;
        EXPECT_EQ(ReadImagePixelSize(c.path, size), c.ok) << c.path;
        // The size is compared only on success, so the test asks nothing of its value after a
        // failure.
        if (c.ok) {
            EXPECT_EQ(size, c.size) << c.path;
        }
    }
}

TEST_F(RenderTest, AssetsHandOutOneStableSpritePerFileAndScaleAndNullForMissingFiles) {
    const Sprite* praise = Assets::Sprite("art/praise_cool.svg", 128.f);
    ASSERT_NE(praise, nullptr);
    EXPECT_EQ(praise->PixelSize(), Vec2(512.f, 192.f));
    // World size is pixels divided by the scale: 512 / 128 = 4 and 192 / 128 = 1.5, while 64 px
    // per unit doubles both to 8 and 3.
    EXPECT_EQ(praise->WorldSize(), Vec2(4.f, 1.5f));
    // Pointers are compared, not contents: asking again for the same file and scale must return
    // the very same object, while another scale gets its own.
    EXPECT_EQ(Assets::Sprite("art/praise_cool.svg", 128.f), praise);
    EXPECT_NE(Assets::Sprite("art/praise_cool.svg", 64.f), praise);
    EXPECT_EQ(Assets::Sprite("art/praise_cool.svg", 64.f)->WorldSize(), Vec2(8.f, 3.f));
    EXPECT_EQ(Assets::Sprite("art/no_such_file.svg"), nullptr);
}

}  // namespace
