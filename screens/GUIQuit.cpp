/*
 * Animates a confirmation panel in and out and asks the platform to end the app when the player
 * agrees. Show and Hide put the parts in the pose their animation starts from, then insert tweens
 * by start time into a new sequence; its completion callback sets m_State and, for Hide, also
 * turns the shadow and panel off. The slide eases are picked while those tweens are built, so
 * curves have to be loaded before Show to affect it. Show pushes a keyboard navigation scope keyed
 * by the panel, which Hide or Release pops with the same key.
 */
#include "screens/GUIQuit.h"

#include "engine/ui/Button.h"

#include "engine/ui/EventSystem.h"

#include <cmath>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/JsonDocument.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Logger.h"
#include "services/LogEvents.h"

namespace Tessel {

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr float kPopStepSeconds = 0.1f;
// Shorter than the three 0.1 s pop steps together, so neighbouring buttons overlap by 0.1 s.
constexpr float kButtonStagger = 0.2f;
constexpr Engine::Vec3 kStretch{0.6f, 1.2f, 0.f};
constexpr Engine::Vec3 kSquash{1.f, 0.8f, 0.f};

// A curve that an ease can use: it must start at 0 and land on 1, or the panel would not end
// where it should.
bool RunsFromZeroToOne(const Engine::AnimationCurve& curve) {
    // On the panel's 1000-unit slide this allows an error of about one unit. Only the two ends are
    // tested, so a curve may overshoot in between.
    constexpr float kTolerance = 1e-3f;
    return std::fabs(curve.EvaluateNormalized(0.f)) <= kTolerance &&
           std::fabs(curve.EvaluateNormalized(1.f) - 1.f) <= kTolerance;
}

// Writes `curve` only after both checks pass; on failure the caller's curve stays as it was.
// `error` may be null.
bool ReadCurve(const nlohmann::json& root, const char* key, Engine::AnimationCurve& curve,
               std::string* error) {
    const auto found = root.find(key);
    Engine::AnimationCurve read;
    // LoadJson takes text, so the parsed value is turned back into a string for it.
    if (found == root.end() || !read.LoadJson(found->dump())) {
        if (error != nullptr)
            *error = std::string(key) + " is missing or not a list of keys";
        return false;
    }
    if (!RunsFromZeroToOne(read)) {
        if (error != nullptr)
            *error = std::string(key) + " does not run from 0 to 1";
        return false;
    }
    curve = std::move(read);
    return true;
}

Engine::TweenHandle WithEase(Engine::TweenHandle tween, const Engine::AnimationCurve& curve,
                             Engine::Ease fallback) {
    return curve.Empty() ? tween.SetEase(fallback) : tween.SetEase(curve);
}

}  // namespace

// Overshoots to 1.1 at 60 % of the time: on the 0.5 s slide from -1000 to 0 the panel reaches x =
// 100 after 0.3 s, then settles back to 0.
Engine::AnimationCurve GUIQuit::BuiltInOutBackCurve() {
    return Engine::AnimationCurve({{0.f, 0.f, 0.f, 3.2f}, {0.6f, 1.1f, 0.f, 0.f}, {1.f, 1.f}});
}

// The out curve turned round in time and value: its key (0.6, 1.1) becomes (1 - 0.6, 1 - 1.1) =
// (0.4, -0.1). Sliding from 0 to -1000, the panel first backs up to x = 100, then leaves.
Engine::AnimationCurve GUIQuit::BuiltInInBackCurve() {
    return Engine::AnimationCurve({{0.f, 0.f}, {0.4f, -0.1f, 0.f, 0.f}, {1.f, 1.f, 3.2f, 0.f}});
}

bool GUIQuit::LoadEaseCurves(std::string_view json, std::string* error) {
    const std::optional<nlohmann::json> document = Engine::ParseJsonObject(json, error);
    if (!document)
        return false;
    const nlohmann::json& root = *document;
    // Both curves are read into locals and set together, so a bad "inBack" can't leave a new
    // "outBack" paired with the old one.
    Engine::AnimationCurve outBack;
    Engine::AnimationCurve inBack;
    if (!ReadCurve(root, "outBack", outBack, error) || !ReadCurve(root, "inBack", inBack, error))
        return false;
    SetEaseCurves(std::move(outBack), std::move(inBack));
    return true;
}

void GUIQuit::LoadEaseCurvesFromResources() {
    // Stays as the logged reason when ReadFile returns nothing; a failed load replaces it with its
    // own.
    std::string error = "file missing";
    if (const std::optional<std::string> text = Engine::Resources::ReadFile(CURVES_RESOURCE_PATH)) {
        if (LoadEaseCurves(*text, &error))
            return;
    }
    Logger::e({"Quit popup: cannot load", CURVES_RESOURCE_PATH, "-", error,
               "- using the built-in curves"});
    SetEaseCurves(BuiltInOutBackCurve(), BuiltInInBackCurve());
}

// The buttons are not required: with an empty array the panel and shadow still animate.
bool GUIQuit::HasParts(const char* operation) const {
    if (m_ContainerRectTrans != nullptr && m_ShadowImage != nullptr)
        return true;
    Logger::e({"Quit popup:", operation,
               "skipped: set its panel and shadow image (SetContainer, SetShadowImage) first"});
    return false;
}

void GUIQuit::Show() {
    if (!HasParts("Show"))
        return;
    m_ContainerRectTrans->GetGameObject().SetActive(true);
    // The tweens below are given only their end values, so the starting position, colour and
    // scales have to be set first.
    m_ContainerRectTrans->SetAnchoredPosition({kPanelHiddenX, 0.f});
    m_ShadowImage->SetEnabled(true);
    m_ShadowImage->SetColor(Engine::Color::Clear());
    for (Engine::RectTransform* button : m_ButtonTransArray)
        button->GetTransform().SetLocalScale({0.f, 0.f, 0.f});

    Engine::SequenceHandle timeline = GetWorld().Tweens().CreateSequence(&GetGameObject());
    timeline.Insert(0.f,
                    WithEase(Engine::TweenAnchorPosX(*m_ContainerRectTrans, 0.f, kSlideSeconds),
                             m_OutBackEase, Engine::Ease::OutBack));
    timeline.Insert(0.f, Engine::TweenFade(*m_ShadowImage, kShadowAlpha, kSlideSeconds));
    for (size_t i = 0; i < m_ButtonTransArray.size(); ++i) {
        Engine::Transform& button = m_ButtonTransArray[i]->GetTransform();
        // Buttons wait for the slide to finish. With three of them the last starts at 2 * 0.2 +
        // 0.5 = 0.9 s and rests at 1.2 s.
        const float start = static_cast<float>(i) * kButtonStagger + kSlideSeconds;
        timeline.Insert(start, Engine::TweenScale(button, kStretch, kPopStepSeconds));
        timeline.Insert(start + kPopStepSeconds,
                        Engine::TweenScale(button, kSquash, kPopStepSeconds));
        timeline.Insert(start + 2.f * kPopStepSeconds,
                        Engine::TweenScale(button, kButtonRestScale, kPopStepSeconds));
    }
    timeline.OnComplete([this] { m_State = State::SHOWING; });
    // Keys and the gamepad stay on its buttons while it shows; the first key selects "no".
    if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld())) {
        Engine::Selectable* first =
            m_ButtonTransArray.empty()
                ? nullptr
                : m_ButtonTransArray.front()->GetGameObject().GetComponent<Engine::Button>();
        events->PushNavigationScope(m_ContainerRectTrans->GetTransform(), first);
    }
    LogEvents::Log("show_popup_game_quit");
}

void GUIQuit::Hide() {
    if (!HasParts("Hide"))
        return;
    // Jumps to the fully shown pose, so the way out starts from the same place wherever the parts
    // were.
    m_ContainerRectTrans->SetAnchoredPosition({0.f, 0.f});
    for (Engine::RectTransform* button : m_ButtonTransArray)
        button->GetTransform().SetLocalScale(
            {kButtonRestScale, kButtonRestScale, kButtonRestScale});
    // Released before the animation starts, so navigation is not held on buttons that are
    // shrinking away.
    if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
        events->PopNavigationScope(m_ContainerRectTrans->GetTransform());

    Engine::SequenceHandle timeline = GetWorld().Tweens().CreateSequence(&GetGameObject());
    const size_t count = m_ButtonTransArray.size();
    for (size_t k = 0; k < count; ++k) {
        // Counts down from the last button. With no buttons the loop body never runs, so count - 1
        // can't wrap round.
        Engine::Transform& button = m_ButtonTransArray[count - 1 - k]->GetTransform();
        const float start = static_cast<float>(k) * kButtonStagger;
        timeline.Insert(start, Engine::TweenScale(button, kStretch, kPopStepSeconds));
        timeline.Insert(start + kPopStepSeconds,
                        Engine::TweenScale(button, kSquash, kPopStepSeconds));
        timeline.Insert(start + 2.f * kPopStepSeconds,
                        Engine::TweenScale(button, 0.f, kPopStepSeconds));
    }
    // The slide starts at a fixed time and does not wait for the buttons. With three, the last pop
    // ends at 0.7 s, during the slide; with five it ends at 1.1 s, after the slide's end at 1.0 s,
    // and completion moves back with it.
    timeline.Insert(kSlideSeconds, WithEase(Engine::TweenAnchorPosX(*m_ContainerRectTrans,
                                                                    kPanelHiddenX, kSlideSeconds),
                                            m_InBackEase, Engine::Ease::InBack));
    timeline.Insert(kSlideSeconds, Engine::TweenFade(*m_ShadowImage, 0.f, kSlideSeconds));
    // The panel goes inactive only here, which is why IsShown stays true throughout the slide out.
    timeline.OnComplete([this] {
        m_ShadowImage->SetEnabled(false);
        m_ContainerRectTrans->GetGameObject().SetActive(false);
        m_State = State::HIDING;
    });
}

void GUIQuit::Resume() {
    Hide();
    LogEvents::Log("No_Quit");
}

void GUIQuit::Quit() {
    // Logged before the platform call, since the app may end there. Without a platform only the
    // event is logged.
    LogEvents::Log("Yes_Quit");
    if (Engine::Platform* platform = GetWorld().GetPlatform())
        platform->Quit();
}

bool GUIQuit::IsShown() const {
    return m_ContainerRectTrans != nullptr && m_ContainerRectTrans->GetGameObject().ActiveSelf();
}

void GUIQuit::Release() {
    if (m_ContainerRectTrans != nullptr) {
        // The scope is popped while the panel pointer is still set, because the panel's transform
        // is its key.
        if (Engine::EventSystem* events = Engine::EventSystem::Current(GetWorld()))
            events->PopNavigationScope(m_ContainerRectTrans->GetTransform());
    }
    m_ContainerRectTrans = nullptr;
    m_ShadowImage = nullptr;
    m_ButtonTransArray.clear();
}

}  // namespace Tessel
