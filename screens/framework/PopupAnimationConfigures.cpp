/*
 * Turns a popup style's JSON into slide settings that are usable whatever the input. Load reads
 * the file and hands its text to Parse, which starts from a default-constructed object and lets
 * one reader per field overwrite its own part. A reader stays silent when its field is absent and
 * warns when the value is malformed, so one bad field doesn't affect the others.
 * EaseCurve::ApplyTo later picks between the two forms an ease can take.
 */
#include "screens/framework/PopupAnimationConfigures.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace ScreenMgr {

namespace {

void Warn(std::string_view source, std::string_view field, std::string_view what) {
    Tessel::Logger::w(fmt::format("{}: \"{}\" {}; using its default", source, field, what));
}

void ReadVector(const nlohmann::json& document, const char* field, std::string_view source,
                Engine::Vec2& out) {
    const auto found = document.find(field);
    if (found == document.end())
        return;
    // The order matters: type and size are checked before the elements are indexed, and both
    // elements are checked before get<float>(), which throws on a non-number.
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() ||
        !(*found)[1].is_number()) {
        Warn(source, field, "must be [x, y]");
        return;
    }
    out = {(*found)[0].get<float>(), (*found)[1].get<float>()};
}

void ReadTime(const nlohmann::json& document, const char* field, std::string_view source,
              float& out) {
    const auto found = document.find(field);
    if (found == document.end())
        return;
    // Zero is accepted; -1 is refused with a warning, which leaves animInTime at 0.7.
    if (!found->is_number() || found->get<float>() < 0.f) {
        Warn(source, field, "must be a number of seconds >= 0");
        return;
    }
    out = found->get<float>();
}

void ReadEase(const nlohmann::json& document, const char* field, std::string_view source,
              EaseCurve& out) {
    const auto found = document.find(field);
    if (found == document.end())
        return;
    // A name sets only `ease` and leaves `curve` empty, which is how ApplyTo knows to use the
    // name.
    if (found->is_string()) {
        if (!Engine::ParseEase(found->get<std::string>(), out.ease))
            Warn(source, field, fmt::format("names no ease ('{}')", found->get<std::string>()));
        return;
    }
    // Loaded into a local first, so a key list that fails to load leaves nothing half-read in
    // `out`.
    Engine::AnimationCurve curve;
    // LoadJson takes text, so the parsed array is serialised again for it.
    if (!found->is_array() || !curve.LoadJson(found->dump())) {
        Warn(source, field, "must be an ease name or an array of {\"t\", \"v\"} keys");
        return;
    }
    out.curve = std::move(curve);
}

}  // namespace

Engine::TweenHandle EaseCurve::ApplyTo(const Engine::TweenHandle& tween) const {
    // A curve with keys wins over the named ease. It belongs to this object, hence the lifetime
    // rule on the declaration.
    return curve.Empty() ? tween.SetEase(ease) : tween.SetEase(curve);
}

PopupAnimationConfigures PopupAnimationConfigures::Parse(std::string_view text,
                                                         std::string_view source) {
    PopupAnimationConfigures configures;
    std::string error;
    const std::optional<nlohmann::json> document = Engine::ParseJsonObject(text, &error);
    if (!document) {
        // Text that isn't a JSON object gives up on the whole slide with a single warning, instead
        // of one for each field.
        Tessel::Logger::w(fmt::format("{}: {}; using the default slide", source, error));
        return configures;
    }
    ReadVector(*document, "startPos", source, configures.startPos);
    ReadVector(*document, "endPos", source, configures.endPos);
    ReadEase(*document, "animInEase", source, configures.animInEase);
    ReadEase(*document, "animOutEase", source, configures.animOutEase);
    ReadTime(*document, "animInTime", source, configures.animInTime);
    ReadTime(*document, "animOutTime", source, configures.animOutTime);
    return configures;
}

std::shared_ptr<const PopupAnimationConfigures> PopupAnimationConfigures::Load(
    std::string_view relativePath) {
    const std::optional<std::string> text = Engine::Resources::ReadFile(relativePath);
    if (!text) {
        Tessel::Logger::w(
            fmt::format("{}: missing or unreadable; using the default slide", relativePath));
        // The result is never null, so a caller can't tell a missing file from one that spells out
        // the defaults except by the warning.
        return std::make_shared<const PopupAnimationConfigures>();
    }
    return std::make_shared<const PopupAnimationConfigures>(Parse(*text, relativePath));
}

}  // namespace ScreenMgr
