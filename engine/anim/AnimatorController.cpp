/*
 * Builds a controller from JSON text, checking it along the way, and then serves its states by
 * name. Load reads the file and hands the text to Parse, which runs ParseState on each state, and
 * that in turn builds the tracks. The first fault ends the whole parse with a message, so a
 * controller is never returned with some of its states left out.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"

namespace Engine {

namespace {

bool ParseProperty(std::string_view name, AnimatedProperty& out) {
    static constexpr std::pair<std::string_view, AnimatedProperty> kNames[] = {
        {"scale", AnimatedProperty::Scale},
        {"alpha", AnimatedProperty::Alpha},
        {"x", AnimatedProperty::X},
        {"y", AnimatedProperty::Y},
        {"rotation", AnimatedProperty::Rotation}};
    for (const auto& [text, property] : kNames) {
        if (text == name) {
            out = property;
            return true;
        }
    }
    return false;
}

// On failure `state` may already hold the tracks read before the fault; Parse drops it along with
// the controller.
bool ParseState(const std::string& name, const nlohmann::json& json, AnimationState& state,
                std::string& error) {
    if (!json.is_object()) {
        error = fmt::format("state '{}' is not an object", name);
        return false;
    }
    const auto tracks = json.find("tracks");
    if (tracks == json.end() || !tracks->is_array()) {
        error = fmt::format("state '{}' has no \"tracks\" array", name);
        return false;
    }
    // Starting at 0 gives a state with an empty track list the length 0, unless the document sets
    // one.
    float lastKey = 0.f;
    for (size_t i = 0; i < tracks->size(); ++i) {
        const nlohmann::json& entry = (*tracks)[i];
        const std::string where = fmt::format("state '{}', track {}", name, i);
        // The order matters: operator[] on a const object requires the key to exist, so contains()
        // has to come before it.
        if (!entry.is_object() || !entry.contains("property") || !entry["property"].is_string() ||
            !entry.contains("keys")) {
            error = where + ": needs a \"property\" text and \"keys\"";
            return false;
        }
        AnimationTrack track;
        if (!ParseProperty(entry["property"].get<std::string>(), track.property)) {
            error = fmt::format("{}: unknown property '{}' (scale, alpha, x, y or rotation)", where,
                                entry["property"].get<std::string>());
            return false;
        }
        if (entry.contains("path")) {
            if (!entry["path"].is_string()) {
                error = where + ": \"path\" must be text";
                return false;
            }
            track.path = entry["path"].get<std::string>();
        }
        if (!track.curve.LoadJson(entry["keys"].dump())) {
            error = where + ": \"keys\" must be a non-empty array of {\"t\", \"v\"} keys";
            return false;
        }
        // back() needs at least one key, which is why this follows the LoadJson check. Tracks
        // whose last keys are at 0.3 and 0.5 give 0.5.
        lastKey = std::max(lastKey, track.curve.Keys().back().time);
        state.tracks.push_back(std::move(track));
    }
    state.length = lastKey;
    // A given length wins even when it is shorter than the keys: with the last key at 0.5, a
    // length of 0.3 gives a state of 0.3 seconds.
    if (const auto length = json.find("length"); length != json.end()) {
        if (!length->is_number() || length->get<float>() < 0.f) {
            error = fmt::format("state '{}': \"length\" must be a number of seconds >= 0", name);
            return false;
        }
        state.length = length->get<float>();
    }
    return true;
}

}  // namespace

std::optional<AnimatorController> AnimatorController::Parse(std::string_view text,
                                                            std::string& error) {
    std::optional<nlohmann::json> document = ParseJsonObject(text, &error);
    if (!document)
        return std::nullopt;
    const auto states = document->find("states");
    if (states == document->end() || !states->is_object() || states->empty()) {
        error = "no \"states\" object with at least one state";
        return std::nullopt;
    }
    AnimatorController controller;
    for (const auto& [name, json] : states->items()) {
        AnimationState state;
        if (!ParseState(name, json, state, error))
            return std::nullopt;
        // Counted before the move below, which would leave state.tracks empty.
        controller.m_MaxTracks = std::max(controller.m_MaxTracks, state.tracks.size());
        controller.m_States.emplace(name, std::move(state));
    }
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view relativePath,
                                                                   std::string& error) {
    const std::optional<std::string> text = Resources::ReadFile(relativePath);
    if (!text) {
        error = fmt::format("{}: missing or unreadable", relativePath);
        return nullptr;
    }
    std::optional<AnimatorController> controller = Parse(*text, error);
    if (!controller) {
        // Puts the path in front of Parse's message, which knows only the text and not the file it
        // came from.
        error = fmt::format("{}: {}", relativePath, error);
        return nullptr;
    }
    return std::make_shared<const AnimatorController>(std::move(*controller));
}

const AnimationState* AnimatorController::State(std::string_view name) const {
    // The map's transparent std::less<> compares a string_view directly, so no std::string is
    // built. The returned pointer is valid only while this controller lives.
    const auto found = m_States.find(name);
    return found != m_States.end() ? &found->second : nullptr;
}

}  // namespace Engine
