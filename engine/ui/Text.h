#pragma once
// A text label: one line of white text rasterised by the render device and tinted by its
// colour. The device rasterises it again only when the string or its pixel size changes, so
// tweening colour, alpha, scale or position costs nothing extra.
//
// Under a canvas it is a UI graphic: `fontSize` is in canvas units, the line is aligned left,
// centred or right in its element's rectangle and centred vertically. Outside any canvas it is
// drawn in world space at its node: `fontSize` is the line height in world units, the alignment
// is about the node's position, and `sortingOrder` places it among the sprites. Labels are not
// raycast targets by default, so a label on a button never hides the button from touches.
//
// The render device it was drawn with must outlive it (it frees its texture on destruction).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class GeometryBatch;

enum class TextAlignment { Left, Center, Right };

class Text : public Graphic {
public:
    Text();
    explicit Text(std::string text, float fontSize = 0.6f);
    ~Text() override;

    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    TextAlignment alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    // UI labels only: a line wider than its element's rectangle is drawn at the largest size
    // that fits the rectangle's width (never larger than fontSize). For numbers that can grow
    // without bound, such as scores.
    bool shrinkToFit() const { return m_ShrinkToFit; }
    void SetShrinkToFit(bool shrink) { m_ShrinkToFit = shrink; }
    // Where the line was last drawn, in render pixels (origin top-left); empty before the
    // first draw. Layout tests and the automation read it.
    const Rect& drawnRect() const { return m_DrawnRect; }
    // World-space labels only.
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // Under a canvas (drawn as UI) rather than in the world.
    bool IsInCanvas() const;

    // The texture holding the current text at `pixelSize` (clamped to 4..512), rasterised again
    // only on a change. 0 for empty text.
    TextureId TextureFor(RenderDevice& device, int pixelSize);
    // How many times the text has been rasterised, for tests and stats.
    int RasterCount() const { return m_RasterCount; }

    void DrawUi(UiDrawContext& context, const UiElement& element) override;
    // Draws the world-space label through a camera's map.
    void DrawWorld(RenderDevice& device, GeometryBatch& batch, const Affine2& worldToScreen,
                   float pixelsPerUnit);

    // Every text label that exists, of every world, in creation order.
    static const std::vector<Text*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

protected:
    void OnDestroy() override;

private:
    // Left edge of a line `width` wide aligned in the span left..right.
    float AlignedLeft(float left, float right, float width) const;
    // The pixel size to rasterise at so that the line fits `boxPixels` (shrinkToFit), worked
    // out again only when the text, the size or the box change.
    int FittedPixelSize(RenderDevice& device, int pixelSize, float boxPixels);

    std::string m_Text;
    float m_FontSize = 0.6f;
    TextAlignment m_Alignment = TextAlignment::Center;
    int m_SortingOrder = 50;
    bool m_ShrinkToFit = false;
    Rect m_DrawnRect{};
    std::string m_FitText;
    int m_FitBase = 0;
    float m_FitBox = 0.f;
    int m_FitPixels = 0;
    uint64_t m_CreationIndex;

    RenderDevice* m_Device = nullptr;
    uint64_t m_DeviceSerial = 0;
    TextureId m_Texture = 0;
    std::string m_RenderedText;
    int m_RenderedPixelSize = 0;
    int m_RasterCount = 0;
};

}  // namespace Engine
