#include "game/TutorialScreens.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/TutorialController.h"

namespace Tessel {

namespace {

// The largest piece has nine cells.
constexpr int kMaxFramedCells = 9;

Engine::RectTransform& AddRect(Engine::World& world, const char* name, Engine::Transform* parent) {
    return world.CreateObject(name, parent).AddComponent<Engine::RectTransform>();
}

void Stretch(Engine::RectTransform& rect, Engine::Vec2 anchorMin = {0.f, 0.f},
             Engine::Vec2 anchorMax = {1.f, 1.f}) {
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({});
    rect.SetSizeDelta({});
}

Engine::Image& AddImage(Engine::RectTransform& rect, const std::string& sprite) {
    auto& image = rect.GetGameObject().AddComponent<Engine::Image>(Engine::Assets::Sprite(sprite));
    image.SetRaycastTarget(false);
    return image;
}

}  // namespace

TutorialController& BuildTutorial(Engine::World& world, Engine::Transform* uiRoot,
                                  const BlockConfigures* shapes, const Engine::Camera* camera,
                                  const TutorialScreenSettings& settings) {
    if (uiRoot == nullptr) {
        Engine::GameObject& canvasObject = world.CreateObject("Tutorial Canvas");
        canvasObject.AddComponent<Engine::RectTransform>();
        canvasObject.AddComponent<Engine::Canvas>(settings.sortingOrder);
        canvasObject.AddComponent<Engine::CanvasScaler>(settings.referenceResolution, 0.f);
        uiRoot = &canvasObject.GetTransform();
        if (settings.onCanvasBuilt)
            settings.onCanvasBuilt(canvasObject);
    }

    Engine::RectTransform& root = AddRect(world, "Tutorial", uiRoot);
    Stretch(root);
    Engine::RectTransform& layout = AddRect(world, "Tutorial Layout", &root.GetTransform());
    Stretch(layout);

    // Both the frame's rectangle and the hand are placed by anchored positions measured from the
    // overlay's lower-left corner (TutorialController::WorldToOverlay).
    Engine::RectTransform& highlight = AddRect(world, "Tutorial Highlight", &layout.GetTransform());
    highlight.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    highlight.SetPivot({0.5f, 0.5f});
    highlight.SetSizeDelta({});
    // Widened by the inset on each side, in proportion, so the line falls on the cells' edge
    // whatever the target's size: inset / (1 - 2 inset) of the target per side.
    const float grow = settings.frameLineInset / (1.f - 2.f * settings.frameLineInset);
    auto addFrame = [&](Engine::RectTransform& around) -> Engine::RectTransform& {
        Engine::RectTransform& frame = AddRect(world, "Frame", &around.GetTransform());
        Stretch(frame, {-grow, -grow}, {1.f + grow, 1.f + grow});
        AddImage(frame, settings.frameSprite);
        return frame;
    };
    Engine::RectTransform& frame = addFrame(highlight);
    // Targets that do not fill their rectangle (an L) get a frame round each cell instead.
    std::vector<Engine::RectTransform*> cellFrames;
    for (int i = 0; i < kMaxFramedCells; ++i) {
        Engine::RectTransform& cell =
            AddRect(world, "Tutorial Cell Highlight", &layout.GetTransform());
        cell.SetAnchors({0.f, 0.f}, {0.f, 0.f});
        cell.SetPivot({0.5f, 0.5f});
        cell.SetSizeDelta({});
        addFrame(cell);
        cell.GetGameObject().SetActive(false);
        cellFrames.push_back(&cell);
    }

    Engine::RectTransform& hand = AddRect(world, "Hand", &layout.GetTransform());
    hand.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    hand.SetPivot(settings.handPivot);
    hand.SetSizeDelta(settings.handSize);
    AddImage(hand, settings.handSprite).SetPreserveAspect(true);

    TutorialController& tutorial = root.GetGameObject().AddComponent<TutorialController>();
    tutorial.SetLayout(&layout.GetGameObject(), &highlight, &hand);
    tutorial.SetCamera(camera);
    tutorial.SetFrames(&frame.GetGameObject(), std::move(cellFrames));
    tutorial.SetBlockConfigures(shapes);
    // Hidden from the first frame; Configure hides it again at start-up.
    layout.GetGameObject().SetActive(false);
    hand.GetGameObject().SetActive(false);
    return tutorial;
}

}  // namespace Tessel
