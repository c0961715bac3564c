#pragma once
// A text label. Outside a UI canvas it is drawn in world space at its node: `fontSize` is the
// height of a line in world units and `sortingOrder` places it among the sprites. The text is
// rasterised by the device only when the string or its pixel size changes.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace Engine {

enum class TextAlignment { Left, Center, Right };

class Text : public Component {
public:
    Text();
    explicit Text(std::string text, float fontSize = 0.6f);
    ~Text() override;

    const std::string& text() const { return m_Text; }
    void SetText(std::string text) { m_Text = std::move(text); }
    Color color() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    void SetAlpha(float alpha) { m_Color.a = alpha; }
    float fontSize() const { return m_FontSize; }
    void SetFontSize(float size) { m_FontSize = size; }
    TextAlignment alignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment) { m_Alignment = alignment; }
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // The texture holding the current text at `pixelSize`, re-rasterised only on change.
    TextureId TextureFor(RenderDevice& device, int pixelSize);

    static const std::vector<Text*>& All();
    uint64_t CreationIndex() const { return m_CreationIndex; }

protected:
    void OnDestroy() override;

private:
    std::string m_Text;
    Color m_Color = Color::White();
    float m_FontSize = 0.6f;
    TextAlignment m_Alignment = TextAlignment::Center;
    int m_SortingOrder = 50;
    uint64_t m_CreationIndex;

    RenderDevice* m_Device = nullptr;
    TextureId m_Texture = 0;
    std::string m_RenderedText;
    int m_RenderedPixelSize = 0;
};

}  // namespace Engine
