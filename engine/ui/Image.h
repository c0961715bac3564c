#pragma once
// A UI image: a sprite, or a plain colour when it has none, stretched over its element's
// rectangle and tinted by its colour. The fill amount (0..1) uncovers part of it by the fill
// method, from the fill origin: 1 (the default) shows it whole, 0 draws nothing. With
// preserveAspect the sprite keeps its proportions, centred in the rectangle. Images are raycast
// targets by default (a full-screen shadow blocks the buttons beneath it).

#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"

namespace Engine {

class Sprite;

class Image : public Graphic {
public:
    Image() : Graphic(true) {}
    explicit Image(const Sprite* sprite, Color color = Color::White()) : Graphic(true) {
        m_Sprite = sprite;
        SetColor(color);
    }

    const Sprite* sprite() const { return m_Sprite; }
    void SetSprite(const Sprite* sprite) { m_Sprite = sprite; }

    float fillAmount() const { return m_FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod method) { m_FillMethod = method; }
    // An OriginHorizontal, OriginVertical or Origin360 value, as the method reads it.
    int fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin) { m_FillOrigin = origin; }
    void SetFillOrigin(OriginHorizontal origin) { m_FillOrigin = static_cast<int>(origin); }
    void SetFillOrigin(OriginVertical origin) { m_FillOrigin = static_cast<int>(origin); }
    void SetFillOrigin(Origin360 origin) { m_FillOrigin = static_cast<int>(origin); }
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool clockwise) { m_FillClockwise = clockwise; }
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool preserve) { m_PreserveAspect = preserve; }

    // Where the image is drawn inside `rect`: the rectangle itself, or the sprite's aspect
    // fitted and centred in it.
    Rect DrawRect(const Rect& rect) const;

    void DrawUi(UiDrawContext& context, const UiElement& element) override;
    void PrefetchUi(RenderDevice& device, const UiElement& element) const override;

private:
    // Render pixels across the sprite as drawn in `area` of `element`.
    static float PixelWidth(const Rect& area, const UiElement& element);

    const Sprite* m_Sprite = nullptr;
    float m_FillAmount = 1.f;
    FillMethod m_FillMethod = FillMethod::Horizontal;
    int m_FillOrigin = 0;
    bool m_FillClockwise = true;
    bool m_PreserveAspect = false;
};

}  // namespace Engine
