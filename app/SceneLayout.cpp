/*
 * Overlays a JSON layout document on a SceneLayout that already holds its defaults. Each Read
 * overload looks up one key and writes the field only when the value has the expected type, so a
 * missing or mistyped entry leaves the field as it was. LoadFromJson goes through the sections in
 * turn and then bounds a few of the values. LoadFromResources feeds it the resource text and
 * returns the built-in layout when that fails.
 */
#include "app/SceneLayout.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

using nlohmann::json;

void Read(const json& node, const char* key, float& out) {
    if (auto it = node.find(key); it != node.end() && it->is_number())
        out = it->get<float>();
}
// A number written with a decimal point, even 3.0, is not an integer to the JSON library, so it is
// ignored rather than truncated.
void Read(const json& node, const char* key, int& out) {
    if (auto it = node.find(key); it != node.end() && it->is_number_integer())
        out = it->get<int>();
}
void Read(const json& node, const char* key, std::string& out) {
    if (auto it = node.find(key); it != node.end() && it->is_string())
        out = it->get<std::string>();
}
// All or nothing: [1, "2"] or [1] leaves both components unchanged, never just one of them.
void Read(const json& node, const char* key, Engine::Vec2& out) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        return;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
void Read(const json& node, const char* key, Engine::Color& out) {
    std::string text;
    Read(node, key, text);
    if (!text.empty())
        Engine::ParseColor(text.c_str(), out);
}
// An absent section, or one that is not an object, reads as empty, so its fields keep their
// values. The empty object is static because the function returns a reference.
const json& Section(const json& root, const char* key) {
    static const json empty = json::object();
    auto it = root.find(key);
    return it != root.end() && it->is_object() ? *it : empty;
}

}  // namespace

// Parsing comes before any assignment, so a failed call leaves the layout untouched. A successful
// one writes over the current values, not over fresh defaults.
bool SceneLayout::LoadFromJson(const std::string& text, std::string* error) {
    const std::optional<json> document = Engine::ParseJsonObject(text, error);
    if (!document)
        return false;
    const json& root = *document;
    const json& camera = Section(root, "camera");
    Read(camera, "background", cameraBackground);
    const json& background = Section(root, "background");
    Read(background, "sprite", backgroundSprite);
    Read(background, "sortingOrder", backgroundSortingOrder);
    const json& board = Section(root, "board");
    Read(board, "position", boardPosition);
    Read(board, "scale", boardScale);
    Read(board, "frameSprite", boardFrameSprite);
    Read(board, "frameSortingOrder", boardFrameSortingOrder);
    Read(board, "cellSprite", cellSprite);
    Read(board, "cellBackgroundSortingOrder", cellBackgroundSortingOrder);
    Read(board, "cellForegroundSortingOrder", cellForegroundSortingOrder);
    const json& tray = Section(root, "tray");
    Read(tray, "restingHeight", trayRestingHeight);
    // Slots are taken one by one: [-2, "x", 2] moves the outer two and leaves the middle at its
    // default 0. An array of any other length is ignored whole.
    if (auto it = tray.find("slotX"); it != tray.end() && it->is_array() && it->size() == 3) {
        for (size_t i = 0; i < 3; ++i) {
            if ((*it)[i].is_number())
                traySlotX[i] = (*it)[i].get<float>();
        }
    }
    Read(tray, "blockScale", trayBlockScale);
    Read(tray, "liftHeight", liftHeight);
    Read(tray, "touchAreaSize", touchAreaSize);
    const json& effects = Section(root, "effects");
    Read(effects, "particleSprite", particleSprite);
    Read(effects, "particlesPerCell", particlesPerCell);
    Read(effects, "sortingOrder", effectSortingOrder);
    Read(effects, "floorBelowCell", effectFloorBelowCell);
    const json& score = Section(root, "score");
    Read(score, "floatingTextSize", floatingTextSize);
    Read(score, "floatingTextSortingOrder", floatingTextSortingOrder);
    Read(score, "floatingTextOutline", floatingTextOutline);
    Read(score, "floatingTextOutlineWidth", floatingTextOutlineWidth);
    Read(score, "praiseSortingOrder", praiseSortingOrder);

    // Values a designer cannot mean: keep the game sane rather than invisible.
    if (!(boardScale > 0.05f && boardScale < 20.f))
        boardScale = 1.f;
    // Out of range goes back to the default, not to the nearest bound: 2 is kept but 2.5 becomes
    // 0.5. The negated test also catches NaN.
    if (!(trayBlockScale > 0.05f && trayBlockScale <= 2.f))
        trayBlockScale = 0.5f;
    // Here the nearest bound is used: 30 becomes 24, and 0 stays a valid choice.
    particlesPerCell = std::clamp(particlesPerCell, 0, 24);
    return true;
}

SceneLayout SceneLayout::LoadFromResources() {
    SceneLayout layout;
    const auto text = Engine::Resources::ReadFile(RESOURCE_PATH);
    std::string error;
    if (!text) {
        Logger::e(
            fmt::format("Scene layout {} is missing; using the built-in layout", RESOURCE_PATH));
    } else if (!layout.LoadFromJson(*text, &error)) {
        Logger::e(fmt::format("Scene layout {} is unreadable ({}); using the built-in layout",
                              RESOURCE_PATH, error));
        layout = SceneLayout{};
    }
    return layout;
}

}  // namespace Tessel
