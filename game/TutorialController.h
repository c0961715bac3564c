#pragma once
// The tutorial's steps and its overlay: the queue of scripted steps read from the tutorial
// files, the frame drawn around a step's target cells, and the hand that loops from the tutorial
// piece to the frame. The game manager decides when a step starts and ends (TutorialFlow.h);
// this component only keeps the steps and shows or hides the overlay.
//
// Scene settings (wire before Configure; TutorialScreens.h builds and wires all of them): the
// overlay object, the frame and hand rectangles (both children of the overlay, anchored at the
// overlay's lower-left corner), the camera that shows the board (default: the main camera), and
// the shape catalogue that tutorial files are checked against (optional: without it a piece
// that cannot cover its targets is not caught).
//
// Positions given to Show and ShowAnimation are world positions; the overlay follows them on
// screen through the camera and the overlay's canvas, and is placed again (the hand's loop
// started over) when either moves (a turned phone, a resized window, the playfield refitted).
// The hand has its laid-out size where a board cell is REFERENCE_PIXELS_PER_UNIT render pixels
// (a phone held upright) and shrinks with the board on squatter layouts (landscape, a desktop
// window); its loop is raised where it would reach below the line set by SetKeepClearBelow
// (the banner ad's top). Main thread only.

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "foundation/BaseBehaviour.h"
#include "game/TutorialData.h"

namespace Engine {
class Camera;
class Canvas;
class GameObject;
class RectTransform;
}  // namespace Engine

namespace Tessel {

class BlockConfigures;

class TutorialController : public BaseBehaviour {
public:
    static constexpr std::array<const char*, 3> TUTORIAL_FILE_NAME_LIST = {
        "Board_Tutorial_1", "Board_Tutorial_2", "Board_Tutorial_3"};
    static constexpr const char* HAND_ANIMATION_ID = "hand_animation_seq";

    // The hand loop, in seconds (5.5 s in all) and hand scales.
    static constexpr float HAND_REACH_DURATION = 1.f;
    static constexpr float HAND_PRESS_DURATION = 0.5f;
    static constexpr float HAND_DRAG_DURATION = 1.5f;
    static constexpr float HAND_RELEASE_DURATION = 0.5f;
    static constexpr float HAND_RETURN_DURATION = 2.f;
    static constexpr float HAND_PRESSED_SCALE = 1.1f;
    static constexpr float HAND_RELEASED_SCALE = 1.2f;
    // Where the hand rests between loops, from the tutorial piece, in world units.
    static constexpr Engine::Vec2 HAND_START_OFFSET{1.f, -1.f};
    // The render width that Show's sizes are measured in.
    static constexpr float REFERENCE_RENDER_WIDTH = 720.f;
    // Render pixels a world unit (a board cell) covers where the hand has its laid-out size.
    static constexpr float REFERENCE_PIXELS_PER_UNIT = 80.f;

    // --- scene settings ----------------------------------------------------------------------
    void SetLayout(Engine::GameObject* tutorialLayout, Engine::RectTransform* highlight,
                   Engine::RectTransform* hand);
    void SetCamera(const Engine::Camera* camera) { m_Camera = camera; }
    // The frame image of the target rectangle, and the frames of single cells (children of the
    // overlay, inactive until FrameCells shows them).
    void SetFrames(Engine::GameObject* rectangleFrame, std::vector<Engine::RectTransform*> cells) {
        m_RectangleFrame = rectangleFrame;
        m_CellFrames = std::move(cells);
    }
    void SetBlockConfigures(const BlockConfigures* shapes) { m_Shapes = shapes; }
    // The screen line (render pixels from the top) the hand stays above, read when the hand's
    // loop starts; none: the screen's bottom.
    void SetKeepClearBelow(std::function<float()> screenY) {
        m_KeepClearBelow = std::move(screenY);
    }

    // --- steps -------------------------------------------------------------------------------
    // Hides the overlay and the hand and refills the queue: nothing when "prefs_shown_tutorial"
    // reads true, otherwise one step per tutorial file in TUTORIAL_FILE_NAME_LIST order. A
    // missing file is skipped; a bad one is skipped with an error line (ParseTutorialFile).
    // Called once at start-up, before the first HandleTutorial.
    void Configure();
    // Removes and returns the next step; nullopt when none is left.
    std::optional<TutorialData> GetTutorial();
    size_t RemainingSteps() const { return m_TutorialQueue.size(); }

    // --- overlay -----------------------------------------------------------------------------
    // Shows the overlay with the frame centred on the world point `targetPos` and `width` x
    // `height` large, in pixels of a REFERENCE_RENDER_WIDTH-wide render (what UnitToPixel
    // gives); on other renders and canvas scales the frame keeps covering the same cells.
    void Show(Engine::Vec2 targetPos, float width, float height);
    // Frames each target cell on its own, centred on the world points `cellCentres`, each
    // `width` x `height` large (pixels as for Show), in place of the one frame Show put round
    // them: for targets that do not fill their rectangle, so that no other cell looks framed.
    // Call after Show, which goes back to the one frame. More cells than cell frames: the first
    // ones are framed.
    void FrameCells(std::span<const Engine::Vec2> cellCentres, float width, float height);
    // HideAnimation, then the overlay inactive.
    void Hide();
    // Restarts the hand loop from the tutorial piece at world point `blockPosition`: the hand
    // waits at blockPosition + HAND_START_OFFSET at scale 1.2, reaches the piece (1 s), presses
    // (to 1.1, 0.5 s, OutBack), drags to the frame (1.5 s), releases (to 1.2, 0.5 s, OutBack) and
    // goes back (2 s); for ever, under the id HAND_ANIMATION_ID. Call after Show: the drag ends
    // where the frame is at this call.
    void ShowAnimation(Engine::Vec2 blockPosition);
    // Stops every tween with the id HAND_ANIMATION_ID and hides the hand.
    void HideAnimation();

    // --- state, for the game's tools and tests -----------------------------------------------
    bool IsShowing() const;
    bool IsHandShowing() const;
    Engine::RectTransform* highlight() const { return m_HighlightRectTrans; }
    Engine::RectTransform* hand() const { return m_HandRectTrans; }
    const Engine::Camera* camera() const;
    // The world point's place in the overlay, as an anchored position of a child anchored at
    // the overlay's lower-left corner; nullopt without camera or canvas.
    std::optional<Engine::Vec2> WorldToOverlay(Engine::Vec2 world) const;
    // A screen point (render pixels from the top-left) in the same measure; unchanged without
    // a canvas.
    Engine::Vec2 ScreenToOverlay(Engine::Vec2 screen) const;

protected:
    void LateUpdate() override;
    void Release() override;

private:
    const Engine::Canvas* FindCanvas() const;
    // Render pixels per world unit of a REFERENCE_RENDER_WIDTH-wide render of the camera.
    float ReferencePixelsPerUnit() const;
    // What places the overlay on screen now: the camera's and the canvas's mappings.
    std::array<float, 8> Placement() const;

    Engine::GameObject* m_TutorialLayout = nullptr;
    Engine::RectTransform* m_HighlightRectTrans = nullptr;
    Engine::RectTransform* m_HandRectTrans = nullptr;
    Engine::GameObject* m_RectangleFrame = nullptr;
    std::vector<Engine::RectTransform*> m_CellFrames;
    std::deque<TutorialData> m_TutorialQueue;

    const Engine::Camera* m_Camera = nullptr;
    const BlockConfigures* m_Shapes = nullptr;
    std::function<float()> m_KeepClearBelow;
    Engine::Vec2 m_HandSize;  // as laid out, at REFERENCE_PIXELS_PER_UNIT
    // What is shown, in world units, to place it again when the screen mapping changes.
    Engine::Vec2 m_ShownTarget;
    Engine::Vec2 m_ShownSize;
    std::optional<Engine::Vec2> m_HandFrom;
    std::array<float, 8> m_PlacedFor{};
};

}  // namespace Tessel
