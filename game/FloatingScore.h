#pragma once
// The floating "+ N" text of a line bonus. Spawned from the object pool at the landing place of
// the piece; Show plays its whole life — grow, hold, rise and fade over 2.1 s — and then returns
// it to the pool, cleared, opaque and at scale 0. Several run side by side independently: each
// instance's animation is owned by its own object.
//
// The number stays readable over every block colour: an outline in a dark ink (copies of the
// text around it, drawn just below it) sets it apart from light and dark cells alike, and fades
// with it.
//
// How a template builds one: an object with a world-space Text (on it or a child) and this
// component; SetScoreText, or the first Text in the object's children is used. SetOutlineTexts
// adds the outline copies (children of the text's node, drawn below it).

#include <functional>
#include <string>
#include <vector>

#include "foundation/BaseBehaviour.h"

namespace Engine {
class Text;
}

namespace Tessel {

class FloatingScore : public BaseBehaviour {
public:
    static constexpr float APPEAR_DELAY = 0.5f;
    static constexpr float GROW_SCALE = 1.2f;
    static constexpr float GROW_SECONDS = 0.4f;
    static constexpr float SETTLE_SECONDS = 0.3f;
    static constexpr float HOLD_SECONDS = 0.3f;
    static constexpr float RISE_HEIGHT = 1.5f;
    static constexpr float RISE_SECONDS = 0.6f;
    static constexpr float FADE_IN_AT = 0.5f;
    static constexpr float FADE_IN_SECONDS = 0.2f;
    static constexpr float FADE_OUT_AT = 1.5f;
    static constexpr float FADE_OUT_SECONDS = 0.6f;
    // Delay, grow, settle, hold and rise back to back.
    static constexpr float TOTAL_SECONDS =
        APPEAR_DELAY + GROW_SECONDS + SETTLE_SECONDS + HOLD_SECONDS + RISE_SECONDS;

    void SetScoreText(Engine::Text* text) { m_ScoreText = text; }
    Engine::Text* scoreText() const { return m_ScoreText; }
    // The text's line height in world units (at scale 1); 0 without a text.
    float LineHeight() const;
    // Copies that show the same string in the outline ink; they take the text's string and
    // alpha throughout. They must live on the object or below it.
    void SetOutlineTexts(std::vector<Engine::Text*> texts) { m_OutlineTexts = std::move(texts); }
    const std::vector<Engine::Text*>& outlineTexts() const { return m_OutlineTexts; }

    // "+ 30": a plus sign, one space and the number.
    static std::string FormatScore(int score);

    // Shows `score` and plays the animation; the object goes back to the pool when it ends.
    // `onAppear` (may be empty) is called once, when the number starts to show (APPEAR_DELAY
    // in), so a score counter can count the bonus in as the player sees it. Call once per spawn.
    void Show(int score, std::function<void()> onAppear = {});

protected:
    void Awake() override;
    void Release() override;

private:
    void HandleShowEnded();

    void SetAllTexts(const std::string& text, float alpha);

    Engine::Text* m_ScoreText = nullptr;
    std::vector<Engine::Text*> m_OutlineTexts;
};

}  // namespace Tessel
