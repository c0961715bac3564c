// The UI toolkit: canvas scaling, rectangle layout, what images (with fills), labels and groups
// draw where, and how the event system turns touches into clicks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Resources.h"
#include "engine/render/Assets.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/support/ResourceRoot.h"

using namespace Engine;

namespace {

// Checks the UI toolkit from layout to clicks, without a window or a GPU. The drawing tests build
// a canvas and elements in a World, step it, render to a null device that records its draws, and
// compare the recorded bounds, colours and vertex counts with pixel values worked out by hand. The
// touch tests extend the same fixture with an event system and one button; they push pointer
// events into the world's input and step it so that the events take effect. Layout is measured
// with y up from the bottom-left, while drawn bounds and touches use y down from the top-left.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what << " y";
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what << " width";
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what << " height";
}

// The two fits are averaged as logarithms, so a fit of 2 and a fit of 0.5 cancel out to exactly 1,
// where a plain average would give 1.25. The same goes for 2 and 1, which give 1.414 and not 1.5.
// A screen of zero width has no usable logarithm and must yield 1.
TEST(CanvasScaler, BlendsWidthAndHeightFitsInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Vec2 reference{720.f, 1280.f};
    for (const Case& c : {
             Case{{720.f, 1280.f}, 0.f, 1.f}, Case{{1080.f, 1920.f}, 0.f, 1.5f},
             Case{{1080.f, 2340.f}, 0.f, 1.5f},  // tall phone: the width decides
             Case{{1080.f, 2340.f}, 1.f, 2340.f / 1280.f},
             Case{{1536.f, 2048.f}, 1.f, 1.6f},  // tablet: the height decides
             Case{{1536.f, 2048.f}, 0.f, 1536.f / 720.f},
             Case{{1440.f, 1280.f}, 0.5f, std::sqrt(2.f)},  // geometric mean of 2 and 1
             Case{{360.f, 2560.f}, 0.5f, 1.f},              // of 0.5 and 2
             Case{{0.f, 1280.f}, 0.f, 1.f},                 // no screen yet
         }) {
        EXPECT_NEAR(CanvasScaler::ScaleFactor(c.screen, reference, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

// A world without platform whose canvases cover a screen of a given size.
class UiTest : public ::testing::Test {
protected:
    // The canvas is made in the body because it needs the world, which is built in the initialiser
    // list. The device and this first canvas get the same size.
    explicit UiTest(Vec2 screen = {400.f, 800.f}) : device(screen), world(nullptr, 5) {
        canvas = &AddCanvas("Canvas", 0, screen);
    }

    // A canvas needs its own RectTransform, added first. The size defaults to that of the
    // fixture's canvas, so a popup covers the same 400 x 800 area and AddBox can be used on it.
    Canvas& AddCanvas(const char* name, int order, Vec2 screen = {400.f, 800.f}) {
        GameObject& object = world.CreateObject(name);
        object.AddComponent<RectTransform>();
        Canvas& added = object.AddComponent<Canvas>(order);
        added.SetScreenSize(screen);
        return added;
    }
    // Position and size are in canvas units with y up. Where the two anchors coincide, sizeDelta
    // is the size itself; where they are apart, it is added to the span between them.
    RectTransform& AddElement(const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax,
                              Vec2 position, Vec2 sizeDelta, Vec2 pivot = {0.5f, 0.5f}) {
        GameObject& object = world.CreateObject(name, &parent);
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetPivot(pivot);
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(sizeDelta);
        return rect;
    }
    // A plain-colour image at a pixel rectangle of a scale-1 canvas (x, y: top-left on screen).
    Image& AddBox(const char* name, Transform& parent, Rect screenRect, float red) {
        // Turns a top-left position with y down into a bottom-left one with y up: on an 800 high
        // canvas a box at y 100, 100 high, sits at 800 - 100 - 100 = 600. The height is that of
        // the fixture's canvas whatever the parent, and the result is a screen position only under
        // a parent whose bottom-left corner is the canvas's.
        const float height = canvas->ScreenSize().y;
        RectTransform& rect = AddElement(name, parent, {0.f, 0.f}, {0.f, 0.f},
                                         {screenRect.x, height - screenRect.y - screenRect.height},
                                         {screenRect.width, screenRect.height}, {0.f, 0.f});
        // The red value doubles as a label: DrawnReds reads it back to tell which box was drawn
        // when.
        return rect.GetGameObject().AddComponent<Image>(nullptr, Color{red, 1.f, 1.f, 1.f});
    }
    Transform& Root() { return canvas->GetTransform(); }
    // Steps first, so that input, tweens and updates have run before the picture is taken. Each
    // render starts the device's list of draws afresh, so the counts below are for one frame.
    void Frame() {
        world.Step();
        renderer.Render(world, device);
    }
    // Lists the red values in drawing order, back to front, so one comparison checks both what was
    // drawn and what covers what.
    std::vector<float> DrawnReds() const {
        std::vector<float> reds;
        for (int i = 0; i < device.DrawCount(); ++i)
            reds.push_back(device.Draw(i).color.r);
        return reds;
    }

    // Members are built from top to bottom and destroyed in reverse, so this one is in place
    // before the world exists and goes last.
    Tessel::Testing::ScopedResourceRoot root;
    NullRenderDevice device;  // outlives the world: its labels free their textures on it
    World world;
    RenderSystem renderer;
    // Owned by the world; this is only a shortcut to it.
    Canvas* canvas = nullptr;
};

// The pivot lands on the anchor point plus the position, and the rectangle is laid around it. For
// "centred" that is (200, 400) + (10, 0) = (210, 400), less half of 100 each way: (160, 350). For
// the top-right corner it is (395, 795), less the full 100 x 50: (295, 745).
TEST_F(UiTest, RectanglesFollowAnchorsPivotsOffsetsAndTheirParents) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, position, sizeDelta, pivot;
        Rect expected;
    };
    const Case cases[] = {
        {"stretched", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0, 400, 800}},
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 0},
         {100, 100},
         {0.5f, 0.5f},
         {160, 350, 100, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1, 1}, {295, 745, 100, 50}},
        {"bottom bar", {0, 0}, {1, 0}, {0, 0}, {0, 120}, {0.5f, 0}, {0, 0, 400, 120}},
        {"stretched, 20 narrower",
         {0, 0},
         {1, 1},
         {0, 0},
         {-20, -20},
         {0.5f, 0.5f},
         {10, 10, 380, 780}},
    };
    for (const Case& c : cases) {
        RectTransform& rect =
            AddElement(c.name, Root(), c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
        ExpectRect(rect.CanvasRect(), c.expected, c.name);
        // The local rectangle has the same size but takes the pivot as its origin, so a 100 wide
        // box starts at -50 with a centred pivot and at -100 with the pivot on its right edge.
        EXPECT_EQ(rect.rect().width, c.expected.width) << c.name;
        EXPECT_NEAR(rect.rect().x, -c.expected.width * c.pivot.x, 1e-3f) << c.name;
    }

    RectTransform& inset = AddElement("inset", Root(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Offsets measure the corners from their anchors: the lower left goes to (10, 20), the upper
    // right to (400 - 30, 800 - 40) = (370, 760), which leaves 360 x 740. Setting the second
    // corner must not move the first, so both are read back afterwards.
    inset.SetOffsetMin({10, 20});
    inset.SetOffsetMax({-30, -40});
    ExpectRect(inset.CanvasRect(), {10, 20, 360, 740}, "offsets");
    EXPECT_EQ(inset.offsetMin(), Vec2(10, 20));
    EXPECT_EQ(inset.offsetMax(), Vec2(-30, -40));
    ExpectRect(canvas->GetGameObject().GetComponent<RectTransform>()->CanvasRect(),
               {0, 0, 400, 800}, "the canvas's own rectangle covers it");
}

TEST_F(UiTest, ASafeAreaChildLaysOutItsContentsClearOfTheInsets) {
    // Only the canvas is resized; the device stays at 400 x 800. The bounds expected below
    // therefore depend on the canvas's screen size alone.
    canvas->SetScreenSize({1080.f, 2340.f});
    // A safe area of (0, 105) .. (1080, 2285) pixels, set as anchors the way screen fitting does.
    RectTransform& safe = AddElement("SafeArea", Root(), {0.f, 105.f / 2340.f},
                                     {1.f, 2285.f / 2340.f}, {0, 0}, {0, 0});
    // Anchored along the top edge of the safe area with its pivot on its own top edge, the bar
    // hangs down from 2285 to 2185. It knows nothing of the insets itself.
    RectTransform& bar =
        AddElement("Menu", safe.GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1.f});
    ExpectRect(safe.CanvasRect(), {0, 105, 1080, 2180}, "safe area");
    ExpectRect(bar.CanvasRect(), {0, 2185, 1080, 100}, "menu bar under the top inset");

    // Only the bar gets an image. The canvas and the safe area have nothing to draw, hence the
    // single draw.
    Image& image = bar.GetGameObject().AddComponent<Image>();
    (void)image;
    Frame();
    ASSERT_EQ(device.DrawCount(), 1);
    ExpectRect(device.Draw(0).bounds, {0, 2340 - 2285, 1080, 100}, "on screen, y down");
}

// 800 / 400 gives a factor of 2, so the layout still works in 400 x 800 units while drawing
// happens in pixels. The box at (10, 20), 100 x 50 units, becomes 200 x 100 pixels at x 20, with
// its lower edge 40 pixels above the bottom.
TEST_F(UiTest, ACanvasScalerScalesTheLayoutOntoTheScreen) {
    canvas->SetScreenSize({800.f, 1600.f});
    canvas->GetGameObject().AddComponent<CanvasScaler>(Vec2{400.f, 800.f}, 0.f);
    EXPECT_EQ(canvas->scaleFactor(), 2.f);
    EXPECT_EQ(canvas->CanvasSize(), Vec2(400.f, 800.f));
    RectTransform& rect = AddElement("box", Root(), {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0});
    rect.GetGameObject().AddComponent<Image>();
    Text& label = AddElement("label", Root(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                      .GetGameObject()
                      .AddComponent<Text>("Hi", 30.f);
    // Left alignment puts the 66 pixel wide text at x 0; centred on the 800 pixels it would begin
    // at 367. Vertically it stays in the middle, 36 pixels to either side of 800.
    label.SetAlignment(TextAlignment::Left);

    Frame();
    ASSERT_EQ(device.DrawCount(), 2);
    ExpectRect(device.Draw(0).bounds, {20, 1600 - 40 - 100, 200, 100}, "box in pixels");
    // Rasterised at 30 canvas units = 60 px; the null device makes "Hi" 66 x 72 px.
    ExpectRect(device.Draw(1).bounds, {0, 800 - 36, 66, 72}, "label at the left, centred");
}

// Origin 0 is the left or the bottom edge and origin 1 the opposite one. Radial fills sweep
// clockwise around the centre (200, 250): a quarter from the top uncovers the upper right, with
// the centre, the top middle, the corner and the right middle as its 4 vertices. Half from the
// bottom passes two corners on the left, so it needs 5. A full fill is the plain 4-cornered
// rectangle without a centre point.
TEST_F(UiTest, ImageFillsUncoverTheRightPartOfTheRectangle) {
    Image& image = AddBox("bar", Root(), {100, 200, 200, 100}, 1.f);  // 100..300 x 200..300
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        Rect expected;  // screen pixels; width 0: nothing drawn
        int vertices;
    };
    const Case cases[] = {
        {"empty", FillMethod::Horizontal, 0, 0.f, {}, 0},
        {"half from the left", FillMethod::Horizontal, 0, 0.5f, {100, 200, 100, 100}, 4},
        {"half from the right", FillMethod::Horizontal, 1, 0.5f, {200, 200, 100, 100}, 4},
        {"quarter from the bottom", FillMethod::Vertical, 0, 0.25f, {100, 275, 200, 25}, 4},
        {"quarter from the top", FillMethod::Vertical, 1, 0.25f, {100, 200, 200, 25}, 4},
        {"radial quarter from the top",
         FillMethod::Radial360,
         static_cast<int>(Origin360::Top),
         0.25f,
         {200, 200, 100, 50},
         4},
        {"radial half from the bottom",
         FillMethod::Radial360,
         static_cast<int>(Origin360::Bottom),
         0.5f,
         {100, 200, 100, 100},
         5},
        {"full", FillMethod::Radial360, 0, 1.f, {100, 200, 200, 100}, 4},
    };
    for (const Case& c : cases) {
        // One image serves all the cases, so each sets method, origin and amount and nothing
        // carries over from the case before.
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        Frame();
        // An empty fill must leave out the draw altogether, so there is no draw 0 whose bounds
        // could be read.
        if (c.vertices == 0) {
            EXPECT_EQ(device.DrawCount(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(device.DrawCount(), 1) << c.name;
        ExpectRect(device.Draw(0).bounds, c.expected, c.name);
        EXPECT_EQ(device.Draw(0).vertexCount, c.vertices) << c.name;
    }
}

// The texture is cropped with the shape, not squeezed into it: at 0.3 the largest u is 0.3.
// Otherwise a filling bar would appear to stretch its picture.
TEST(ImageFill, TextureCoordinatesFollowTheUncoveredPart) {
    FillPoint points[kMaxFillPoints];
    ASSERT_EQ(BuildFill({0, 0, 10, 10}, FillMethod::Horizontal, 0, true, 0.3f, points), 4);
    float maxU = 0.f;
    for (int i = 0; i < 4; ++i)
        maxU = std::max(maxU, points[i].uv.x);
    EXPECT_NEAR(maxU, 0.3f, 1e-6f);
    // Counter-clockwise from the right: the first eighth runs up to the top-right corner.
    const int count = BuildFill({0, 0, 10, 10}, FillMethod::Radial360,
                                static_cast<int>(Origin360::Right), false, 0.125f, points);
    // The points are the centre, the start of the sweep and its end. An eighth of a turn ends
    // exactly on the corner, which must appear once, not once as a corner and again as the end
    // point.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[0].position, Vec2(5, 5));
    EXPECT_EQ(points[1].position, Vec2(10, 5));
    EXPECT_NEAR(points[2].position.x, 10.f, 1e-4f);
    EXPECT_NEAR(points[2].position.y, 10.f, 1e-4f);
    EXPECT_NEAR(points[2].uv.y, 0.f, 1e-4f) << "the top edge is v = 0";
    // A rectangle without area yields no points even at a full amount, so callers must be ready
    // for a count of 0.
    EXPECT_EQ(BuildFill({0, 0, 0, 10}, FillMethod::Horizontal, 0, true, 1.f, points), 0);
}

// The tighter side sets the scale: 400 / 512 = 0.78125, so the height becomes 192 x 0.78125 = 150.
// The 250 left over is split evenly, 125 above and 125 below.
TEST_F(UiTest, APreservedAspectFitsTheSpriteInsideTheRectangle) {
    Image& image = AddBox("badge", Root(), {0, 0, 400, 400}, 1.f);
    image.SetSprite(Assets::Sprite("art/praise_cool.svg"));  // 512 x 192
    image.SetPreserveAspect(true);
    Frame();
    ASSERT_EQ(device.DrawCount(), 1);
    ExpectRect(device.Draw(0).bounds, {0, 125, 400, 150}, "letterboxed");
    EXPECT_EQ(device.TexturePath(device.Draw(0).texture), Resources::Path("art/praise_cool.svg"));
}

// The popup is built before the background yet drawn after it, since the sorting order of the
// canvases comes before the order of creation. Inside a canvas a parent is drawn before its
// children. An inactive object and a disabled image are both skipped.
TEST_F(UiTest, CanvasesDrawBySortingOrderEachInHierarchyOrderWithGroupAlpha) {
    Canvas& top = AddCanvas("Popup", 5);
    Image& panel = AddBox("panel", top.GetTransform(), {0, 0, 100, 100}, 0.5f);
    CanvasGroup& group = panel.GetGameObject().AddComponent<CanvasGroup>();
    // The group counts for its own object as well as those below it: the panel comes out at 1 x
    // 0.5, the button at 0.8 x 0.5 = 0.4.
    group.SetAlpha(0.5f);
    Image& button = AddBox("button", panel.GetTransform(), {0, 0, 50, 50}, 0.6f);
    button.SetAlpha(0.8f);
    Image& background = AddBox("background", Root(), {0, 0, 400, 800}, 0.1f);
    Image& hidden = AddBox("hidden", Root(), {0, 0, 10, 10}, 0.2f);
    hidden.GetGameObject().SetActive(false);
    AddBox("off", Root(), {0, 0, 10, 10}, 0.3f).SetEnabled(false);
    (void)background;

    Frame();
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.1f, 0.5f, 0.6f}));
    EXPECT_NEAR(device.Draw(1).color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(device.Draw(2).color.a, 0.4f, 1e-6f) << "group alpha times the image's own";

    // Below the other canvas's 0, so the popup moves behind the background while panel and button
    // keep their own order.
    top.SetSortingOrder(-1);
    Frame();
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.5f, 0.6f, 0.1f}));
    // Disabling the canvas removes everything under it, though panel and button themselves are
    // still enabled.
    top.SetEnabled(false);
    Frame();
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.1f}));
}

// The panel's pivot is at (200, 400), the middle of the screen. At half scale its 200 x 100 shrink
// to 100 x 50 around that point, which puts the corner at (150, 375). The child has a scale of 1
// and gets the same bounds only through its parent.
TEST_F(UiTest, NodeScaleAndRotationApplyAboutThePivotToTheSubtree) {
    RectTransform& panel =
        AddElement("panel", Root(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    panel.GetGameObject().AddComponent<Image>(nullptr, Color{0.1f, 1, 1, 1});
    RectTransform& child =
        AddElement("child", panel.GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    child.GetGameObject().AddComponent<Image>(nullptr, Color{0.2f, 1, 1, 1});
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
    Frame();
    ASSERT_EQ(device.DrawCount(), 2);
    ExpectRect(device.Draw(0).bounds, {150, 375, 100, 50}, "panel shrunk about its centre");
    ExpectRect(device.Draw(1).bounds, {150, 375, 100, 50}, "child shrinks with it");

    panel.GetTransform().SetLocalScale({1.f, 1.f, 1.f});
    // A quarter turn swaps the sides: 100 wide and 200 high, still around (200, 400), so the
    // bounds start at (150, 300).
    panel.GetTransform().SetLocalRotation(90.f);
    Frame();
    ExpectRect(device.Draw(0).bounds, {150, 300, 100, 200}, "turned a quarter");
}

// Colour and node scale are applied when the finished texture is drawn, so pulsing or fading a
// label costs no new raster. The text and the font size change the texture itself.
TEST_F(UiTest, LabelsRasteriseAgainOnlyWhenTheirTextOrPixelSizeChanges) {
    Text& label = AddElement("score", Root(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                      .GetGameObject()
                      .AddComponent<Text>("12", 40.f);
    Frame();
    EXPECT_EQ(label.RasterCount(), 1);
    label.SetColor({1, 0, 0, 0.5f});
    label.GetTransform().SetLocalScale({1.2f, 1.2f, 1.f});
    Frame();
    EXPECT_EQ(label.RasterCount(), 1);
    // A frame follows each of the two changes, so each makes its own raster: 1 + 2 = 3.
    label.SetText("13");
    Frame();
    label.SetFontSize(50.f);
    Frame();
    EXPECT_EQ(label.RasterCount(), 3);
    // Empty text must produce no draw at all.
    label.SetText("");
    Frame();
    EXPECT_EQ(device.DrawCount(), 0);
}

// Four tweens run side by side on one object, each on a different property. The fill starts at 0
// so that it has to climb to 0.8.
TEST_F(UiTest, UiTweensDriveFillAlphaAndAnchoredPosition) {
    Image& bar = AddBox("bar", Root(), {0, 0, 100, 10}, 1.f);
    bar.SetFillAmount(0.f);
    CanvasGroup& group = bar.GetGameObject().AddComponent<CanvasGroup>();
    RectTransform& rect = *bar.GetGameObject().GetComponent<RectTransform>();
    TweenFillAmount(bar, 0.8f, 0.5f);
    TweenFade(group, 0.f, 0.5f);
    TweenAnchorPosX(rect, -400.f, 0.5f);
    TweenColor(bar, {0.f, 0.f, 0.f, 1.f}, 0.5f);
    // The 30 steps must cover the 0.5 seconds of the tweens, which takes at least 1/60 second a
    // step. The exact end values are then expected, not something close to them.
    for (int i = 0; i < 30; ++i)
        world.Step();
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(group.alpha(), 0.f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, -400.f);
    EXPECT_EQ(bar.color(), (Color{0.f, 0.f, 0.f, 1.f}));
    // The count is read straight after the call, with no step in between: neither finished tweens
    // nor the destroyed target may leave one active.
    world.Destroy(bar.GetGameObject());
    EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

// Taps and drags on a 100 x 100 button at (100, 100) px, with an event system.
class EventSystemTest : public UiTest {
protected:
    // Image and button share an object: the image is what a touch hits and what the button tints
    // while pressed. It lies on the fixture's canvas with sorting order 0, so a canvas with a
    // higher order can cover it.
    EventSystemTest() {
        events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
        image = &AddBox("Button", Root(), {100, 100, 100, 100}, 1.f);
        button = &image->GetGameObject().AddComponent<Button>();
        button->onClick().AddListener([this] { ++clicks; });
    }
    // Pushing only queues the event; it takes effect in the step. With one step per event, a press
    // and its release fall in separate frames and the state in between can be checked.
    void Pointer(PointerEvent::Kind kind, Vec2 position, int finger = 0) {
        world.GetInput().PushPointer({kind, finger, position});
        world.Step();
    }
    void Tap(Vec2 position) {
        Pointer(PointerEvent::Kind::Down, position);
        Pointer(PointerEvent::Kind::Up, position);
    }

    // The world owns the objects behind these pointers. A test that destroys the button must not
    // use them once the frame has ended.
    EventSystem* events = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// The press alone only changes the look; the click waits for the release. A finger may wander in
// between as long as it lifts over the same button: (190, 110) is still inside 100 to 200.
TEST_F(EventSystemTest, ATapOnAButtonClicksItOnceOnRelease) {
    EXPECT_EQ(EventSystem::Current(world), events);
    Pointer(PointerEvent::Kind::Down, {150, 150});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->tint(), Button::kPressedTint) << "press feedback";
    EXPECT_EQ(clicks, 0);
    Pointer(PointerEvent::Kind::Move, {190, 110});
    Pointer(PointerEvent::Kind::Up, {190, 110});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    // The tint is kept apart from the image's own colour, so letting go simply puts it back to
    // white.
    EXPECT_EQ(image->tint(), Color::White());
    Tap({50, 50});
    EXPECT_EQ(clicks, 1) << "outside the button";
}

// A click needs both ends of the touch on the button. The first case ends outside, the last one
// begins outside, and the cancel happens right on the button, so there the position cannot be the
// reason for the missing click.
TEST_F(EventSystemTest, SlidingOffBeforeLiftingOrACancelClicksNothing) {
    Pointer(PointerEvent::Kind::Down, {150, 150});
    Pointer(PointerEvent::Kind::Move, {300, 150});
    Pointer(PointerEvent::Kind::Up, {300, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    Pointer(PointerEvent::Kind::Down, {150, 150});
    Pointer(PointerEvent::Kind::Cancel, {150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    Pointer(PointerEvent::Kind::Down, {300, 150});  // came down elsewhere, lifts on the button
    Pointer(PointerEvent::Kind::Up, {150, 150});
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, SwitchedOffNoButtonReactsAndHeldButtonsAreLetGo) {
    events->SetEnabled(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);

    events->SetEnabled(true);
    Pointer(PointerEvent::Kind::Down, {150, 150});
    events->SetEnabled(false);
    // Checked without a step: switching off lets go of the held button at once.
    EXPECT_FALSE(button->IsPressed());
    events->SetEnabled(true);
    Pointer(PointerEvent::Kind::Up, {150, 150});
    EXPECT_EQ(clicks, 0) << "the press was dropped when switched off";

    // Switched off through the component base: caught at the next Update.
    Pointer(PointerEvent::Kind::Down, {150, 150});
    static_cast<Component*>(events)->SetEnabled(false);
    // This step has to run while the system is still off. It is the Update in which the press is
    // dropped; the release below must then find nothing to click.
    world.Step();
    static_cast<Component*>(events)->SetEnabled(true);
    Pointer(PointerEvent::Kind::Up, {150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    // After all the switching, a complete new tap must still work.
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

// The popup's full-screen image lies above the button. It is then opened up in three ways, by its
// group, by its own raycast flag and by its canvas, and each time the tap must reach the button
// below.
TEST_F(EventSystemTest, TheTopmostTargetTakesTheTouchUnlessItsGroupLetsItThrough) {
    Canvas& popup = AddCanvas("Popup", 10);
    Image& shadow = AddBox("Shadow", popup.GetTransform(), {0, 0, 400, 800}, 0.f);
    shadow.SetAlpha(0.f);  // invisible, still in the way
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->Raycast({150, 150}), &shadow);

    CanvasGroup& group = shadow.GetGameObject().AddComponent<CanvasGroup>();
    group.SetBlocksRaycasts(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);

    // The group blocks again before the flag is cleared, so only the flag can explain the second
    // click. The last case likewise sets the flag back and relies on the disabled canvas alone.
    group.SetBlocksRaycasts(true);
    shadow.SetRaycastTarget(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 2);

    popup.SetEnabled(false);
    shadow.SetRaycastTarget(true);
    Tap({150, 150});
    EXPECT_EQ(clicks, 3);
}

// Not interactable differs from not blocking: the button still takes the touch, so IsPointerOverUi
// stays true and nothing beneath it would get the tap.
TEST_F(EventSystemTest, NonInteractableButtonsAndGroupsStopTouchesWithoutClicking) {
    button->SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events->IsPointerOverUi({150, 150}));

    button->SetInteractable(true);
    // The group sits on the canvas, above the button in the hierarchy, so it must be looked up
    // through the parents. The button's own flag is back on by then.
    CanvasGroup& group = canvas->GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ALabelOnAButtonPassesTheTapToIt) {
    Text& label = AddElement("Label", image->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                      .GetGameObject()
                      .AddComponent<Text>("Play", 30.f);
    // Makes the label the topmost hit over the whole button. Raycast returns the label, and the
    // click is then passed up to the button on its parent.
    label.SetRaycastTarget(true);
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->Raycast({150, 150}), &label);
}

// The event system remembers a pressed button per finger. Once the object is freed it must answer
// with null, and the later release must not reach it.
TEST_F(EventSystemTest, AButtonDestroyedWhileHeldIsForgotten) {
    Pointer(PointerEvent::Kind::Down, {150, 150});
    EXPECT_EQ(events->PressedButton(0), button);
    world.Destroy(image->GetGameObject());
    world.Step();  // freed at the end of this frame
    EXPECT_EQ(events->PressedButton(0), nullptr);
    Pointer(PointerEvent::Kind::Up, {150, 150});
    EXPECT_EQ(clicks, 0);
}

// The listener changes the list it is being called from and destroys the button that owns that
// list. Destruction waits until the end of the frame, so the button is still there while the
// remaining code of the click runs. The fixture's own listener counts the click as usual.
TEST_F(EventSystemTest, AListenerThatDestroysItsButtonOrAddsListenersIsSafe) {
    int later = 0;
    button->onClick().AddListener([this, &later] {
        button->onClick().AddListener([&later] { ++later; });
        world.Destroy(button->GetGameObject());
    });
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(later, 0) << "listeners added during a click run from the next one";
}

}  // namespace
