#pragma once
// Reading a laid-out, drawn UI for layout tests: the screen rectangles of what is drawn now, the
// real measures of the game's font for the headless device's text (so a line is as wide as a
// window draws it), and the checks every screen must pass at every shape: no word leaves its
// box or runs into another word or under another screen's panel, and every button is large
// enough for a finger.

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/sdl/FontLocator.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Tessel::Testing {

inline std::string DescribeRect(const Engine::Rect& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height)) + ")";
}

inline bool RectInside(const Engine::Rect& inner, const Engine::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

inline bool RectsOverlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The element's rectangle in render pixels (origin top-left), every scale above it applied.
inline Engine::Rect ElementScreenRect(const Engine::UiElement& element) {
    const Engine::Rect& r = element.rect;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const Engine::Vec2 corner :
         {Engine::Vec2{r.x, r.y}, Engine::Vec2{r.x + r.width, r.y},
          Engine::Vec2{r.x, r.y + r.height}, Engine::Vec2{r.x + r.width, r.y + r.height}}) {
        const Engine::Vec2 p = element.toScreen.Apply(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The font the game draws with, measured by SDL_ttf: installed on the headless device, text
// is laid out as wide as in a window. Skips nothing when the font is missing (the sizes fall
// back to the device's estimate), but says so.
class RealFontMeasure {
public:
    RealFontMeasure() {
        if (TTF_WasInit() == 0 && TTF_Init() == 0)
            m_StartedTtf = true;
        m_Path = Engine::FindUiFontFile();
    }
    ~RealFontMeasure() {
        for (auto& [size, font] : m_Fonts)
            TTF_CloseFont(font);
        if (m_StartedTtf)
            TTF_Quit();
    }
    RealFontMeasure(const RealFontMeasure&) = delete;
    RealFontMeasure& operator=(const RealFontMeasure&) = delete;

    bool Available() const { return !m_Path.empty(); }
    // Installs the measure on `device`; the measure must outlive the device's use of it.
    void InstallOn(Engine::NullRenderDevice& device) {
        if (!Available()) {
            ADD_FAILURE() << "no font found: text widths are estimates";
            return;
        }
        device.SetTextMeasure([this](const std::string& utf8, int pixelSize) {
            Engine::TextureSize size{};
            if (TTF_Font* font = FontFor(pixelSize))
                TTF_SizeUTF8(font, utf8.c_str(), &size.width, &size.height);
            return size;
        });
    }

private:
    TTF_Font* FontFor(int pixelSize) {
        auto found = m_Fonts.find(pixelSize);
        if (found != m_Fonts.end())
            return found->second;
        TTF_Font* font = TTF_OpenFont(m_Path.c_str(), pixelSize);
        m_Fonts.emplace(pixelSize, font);
        return font;
    }

    bool m_StartedTtf = false;
    std::string m_Path;
    std::map<int, TTF_Font*> m_Fonts;
};

// What is drawn now, read once per screen.
struct DrawnUi {
    struct Word {
        std::string name;
        std::string text;
        Engine::Rect box;  // its element
        Engine::Rect ink;  // the line's em height, where it was drawn
        const Engine::Canvas* canvas = nullptr;
    };
    struct Control {
        std::string name;
        Engine::Rect rect;
    };
    struct Panel {
        Engine::Rect rect;
        const Engine::Canvas* canvas = nullptr;
    };
    std::vector<Word> words;
    std::vector<Control> buttons;
    std::vector<Panel> panels;
};

inline std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.Name();
    for (const Engine::Transform* node = object.GetTransform().Parent(); node != nullptr;
         node = node->Parent())
        path = node->GetGameObject().Name() + "/" + path;
    return path;
}

inline DrawnUi ReadDrawnUi(const Engine::World& world) {
    DrawnUi ui;
    Engine::CanvasWalker walker;
    walker.Walk(world, [&](const Engine::UiElement& element) {
        if (element.alpha < 0.01f)
            return;
        const Engine::Rect rect = ElementScreenRect(element);
        if (const auto* text = element.object->GetComponent<Engine::Text>();
            text != nullptr && text->IsActiveAndEnabled() && !text->text().empty() &&
            text->color().a * element.alpha > 0.01f) {
            // The raster is the font's line height; the letters fill about its middle 80 %.
            Engine::Rect ink = text->drawnRect();
            ink.y += ink.height * 0.1f;
            ink.height *= 0.8f;
            ui.words.push_back({PathOf(*element.object), text->text(), rect, ink, element.canvas});
        }
        if (const auto* button = element.object->GetComponent<Engine::Button>();
            button != nullptr && button->IsActiveAndEnabled() && button->IsInteractable() &&
            element.interactable)
            ui.buttons.push_back({PathOf(*element.object), rect});
        if (const auto* image = element.object->GetComponent<Engine::Image>();
            image != nullptr && image->IsActiveAndEnabled() && element.object->Name() == "Panel")
            ui.panels.push_back({rect, element.canvas});
    });
    return ui;
}

// No word leaves its box or touches another word of its screen; the words of the screen under
// every popup (the canvas `baseCanvasName`, shown during play) touch no word of a popup and lie
// under no popup's panel; every button is at least 48 dp each way. A popup over a popup covers
// it on purpose.
inline void ExpectCleanLayout(const Engine::World& world, float dpPerRenderPixel,
                              const std::string& what, const std::string& baseCanvasName) {
    SCOPED_TRACE(what);
    const DrawnUi ui = ReadDrawnUi(world);
    EXPECT_FALSE(ui.words.empty()) << "no word drawn";
    auto onBase = [&baseCanvasName](const Engine::Canvas* canvas) {
        return canvas->GetGameObject().Name() == baseCanvasName;
    };
    for (const DrawnUi::Word& word : ui.words) {
        EXPECT_TRUE(RectInside(word.ink, word.box, 1.f))
            << "\"" << word.text << "\" (" << word.name << ") drawn at " << DescribeRect(word.ink)
            << " leaves its box " << DescribeRect(word.box);
    }
    for (size_t i = 0; i < ui.words.size(); ++i) {
        for (size_t j = i + 1; j < ui.words.size(); ++j) {
            const DrawnUi::Word& a = ui.words[i];
            const DrawnUi::Word& b = ui.words[j];
            if (a.canvas != b.canvas && !onBase(a.canvas) && !onBase(b.canvas))
                continue;
            EXPECT_FALSE(RectsOverlap(a.ink, b.ink))
                << "\"" << a.text << "\" (" << a.name << ") at " << DescribeRect(a.ink)
                << " runs into \"" << b.text << "\" (" << b.name << ") at " << DescribeRect(b.ink);
        }
    }
    for (const DrawnUi::Panel& panel : ui.panels) {
        for (const DrawnUi::Word& word : ui.words) {
            if (word.canvas == panel.canvas || !onBase(word.canvas))
                continue;
            EXPECT_FALSE(RectsOverlap(word.ink, panel.rect))
                << "\"" << word.text << "\" (" << word.name << ") at " << DescribeRect(word.ink)
                << " is under a panel at " << DescribeRect(panel.rect);
        }
    }
    constexpr float kFingerDp = 48.f;
    for (const DrawnUi::Control& button : ui.buttons) {
        EXPECT_GE(button.rect.width * dpPerRenderPixel, kFingerDp - 0.01f)
            << button.name << " is " << button.rect.width * dpPerRenderPixel << " dp wide";
        EXPECT_GE(button.rect.height * dpPerRenderPixel, kFingerDp - 0.01f)
            << button.name << " is " << button.rect.height * dpPerRenderPixel << " dp tall";
    }
}

}  // namespace Tessel::Testing
