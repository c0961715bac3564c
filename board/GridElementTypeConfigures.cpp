#include "board/GridElementTypeConfigures.h"

#include <cassert>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace Tessel {

const GridElementTypeData& GridElementTypeConfigures::GetDataByType(GridElementType type) const {
    assert(m_Configures.size() >= 2 &&
           "GridElementTypeConfigures needs at least two records: load it before use");
    for (const GridElementTypeData& data : m_Configures) {
        if (data.type == type) {
            return data;
        }
    }
    return m_Configures[1];
}

bool GridElementTypeConfigures::LoadFromJson(std::string_view text, std::string* error) {
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        if (!root.is_object() || !root.contains("colours") || !root["colours"].is_array()) {
            throw std::runtime_error("the root must be an object with a \"colours\" array");
        }
        std::vector<GridElementTypeData> records;
        std::vector<std::string> paths;
        std::vector<Engine::Color> effects;
        bool seen[6] = {};
        for (const nlohmann::json& item : root["colours"]) {
            if (!item.is_object() || !item.contains("type") || !item["type"].is_number_integer() ||
                !item.contains("icon") || !item["icon"].is_string()) {
                throw std::runtime_error("each colour needs an integer \"type\" and an \"icon\"");
            }
            const int64_t type = item["type"].get<int64_t>();
            if (type < 0 || type > 5) {
                throw std::runtime_error("colour type " + std::to_string(type) +
                                         " is not one of 0 (Gray) .. 5 (Cyan)");
            }
            seen[type] = true;
            records.push_back({static_cast<GridElementType>(type), nullptr});
            paths.push_back(item["icon"].get<std::string>());
            Engine::Color effect = Engine::Color::White();
            if (item.contains("effect")) {
                if (!item["effect"].is_string() ||
                    !Engine::ParseColor(item["effect"].get<std::string>().c_str(), effect)) {
                    throw std::runtime_error("\"effect\" must be a colour \"#RRGGBB\"");
                }
            }
            effects.push_back(effect);
        }
        for (int type = 0; type < 6; ++type) {
            if (!seen[type]) {
                throw std::runtime_error("colour type " + std::to_string(type) + " is missing");
            }
        }
        m_Configures = std::move(records);
        m_IconPaths = std::move(paths);
        m_EffectColors = std::move(effects);
        return true;
    } catch (const std::exception& ex) {
        if (error != nullptr) {
            *error = ex.what();
        }
        return false;
    }
}

void GridElementTypeConfigures::LoadFromResources() {
    std::string error = "file missing";
    const std::optional<std::string> text = Engine::Resources::ReadFile(RESOURCE_PATH);
    if (text && LoadFromJson(*text, &error)) {
        return;
    }
    Logger::e({"GridElementTypeConfigures: cannot load", RESOURCE_PATH, "-", error,
               "- using the built-in colours"});
    SetDefaults();
}

void GridElementTypeConfigures::SetDefaults() {
    static constexpr const char* kPaths[] = {"art/block_gray.svg",   "art/block_blue.svg",
                                             "art/block_yellow.svg", "art/block_pink.svg",
                                             "art/block_green.svg",  "art/block_cyan.svg"};
    static constexpr const char* kEffects[] = {"#8B90A3", "#2F62E8", "#FFC53A",
                                               "#EE3F8F", "#1FA84C", "#5FD8F5"};
    m_Configures.clear();
    m_IconPaths.clear();
    m_EffectColors.clear();
    for (int type = 0; type < 6; ++type) {
        m_Configures.push_back({static_cast<GridElementType>(type), nullptr});
        m_IconPaths.emplace_back(kPaths[type]);
        Engine::Color effect = Engine::Color::White();
        Engine::ParseColor(kEffects[type], effect);
        m_EffectColors.push_back(effect);
    }
}

Engine::Color GridElementTypeConfigures::GetEffectColorByType(GridElementType type) const {
    for (size_t i = 0; i < m_Configures.size(); ++i) {
        if (m_Configures[i].type == type) {
            return m_EffectColors[i];
        }
    }
    return Engine::Color::White();
}

void GridElementTypeConfigures::ResolveSprites(const SpriteLoader& loader) {
    for (size_t i = 0; i < m_Configures.size(); ++i) {
        m_Configures[i].icon = loader(m_IconPaths[i]);
    }
}

}  // namespace Tessel
