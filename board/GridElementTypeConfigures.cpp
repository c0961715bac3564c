/*
 * Loads the colour records from JSON text, or from tables built into the code when that fails,
 * then attaches sprites to them and swaps those sprites between plain and glyph tiles. The record,
 * path, tint and sprite lists are parallel: index i means the same colour in each, so they are
 * filled and cleared together. Loading leaves the icons null and empties the sprite lists,
 * ResolveSprites fills them, and only then can ShowGlyphs run. Lookups by type scan from the
 * front, so the first of two records with the same type wins.
 */
#include "board/GridElementTypeConfigures.h"

#include <cassert>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "engine/render/SpriteRenderer.h"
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
    // The fallback goes by position, not by colour: with the built-in records it is Blue, with a
    // loaded document it is whichever colour is listed second.
    return m_Configures[1];
}

bool GridElementTypeConfigures::LoadFromJson(std::string_view text, std::string* error) {
    // Every failure, including one thrown by the JSON library, ends in the single catch below.
    // Results collect in local lists and reach the members only after the last check, which is
    // what keeps the old records intact on error.
    try {
        std::string parseError;
        const std::optional<nlohmann::json> parsed = Engine::ParseJson(text, &parseError);
        if (!parsed)
            throw std::runtime_error(parseError);
        const nlohmann::json& root = *parsed;
        if (!root.is_object() || !root.contains("colours") || !root["colours"].is_array()) {
            throw std::runtime_error("the root must be an object with a \"colours\" array");
        }
        std::vector<GridElementTypeData> records;
        std::vector<std::string> paths;
        std::vector<std::string> glyphPaths;
        std::vector<Engine::Color> effects;
        bool seen[6] = {};
        for (const nlohmann::json& item : root["colours"]) {
            if (!item.is_object() || !item.contains("type") || !item["type"].is_number_integer() ||
                !item.contains("icon") || !item["icon"].is_string()) {
                throw std::runtime_error("each colour needs an integer \"type\" and an \"icon\"");
            }
            const int64_t type = item["type"].get<int64_t>();
            // Checked before the value indexes `seen` or is cast to the enum. Reading 64 bits
            // matters too: 4294967297 is rejected here, whereas cut to 32 bits it would pass as 1.
            if (type < 0 || type > 5) {
                throw std::runtime_error("colour type " + std::to_string(type) +
                                         " is not one of 0 (Gray) .. 5 (Cyan)");
            }
            seen[type] = true;
            records.push_back({static_cast<GridElementType>(type), nullptr});
            paths.push_back(item["icon"].get<std::string>());
            // White stays when the record has no "effect"; one that is present but unparsable
            // rejects the whole document.
            Engine::Color effect = Engine::Color::White();
            if (item.contains("effect")) {
                if (!item["effect"].is_string() ||
                    !Engine::ParseColor(item["effect"].get<std::string>().c_str(), effect)) {
                    throw std::runtime_error("\"effect\" must be a colour \"#RRGGBB\"");
                }
            }
            effects.push_back(effect);
            std::string glyph;
            if (item.contains("glyphIcon")) {
                if (!item["glyphIcon"].is_string())
                    throw std::runtime_error("\"glyphIcon\" must be a sprite path");
                glyph = item["glyphIcon"].get<std::string>();
            }
            // Pushed even when the record names no glyph, so that index i still matches the other
            // lists.
            glyphPaths.push_back(std::move(glyph));
        }
        // Types 0 to 4 alone fail with "colour type 5 is missing". A repeated type passes, and
        // lookups then use its first record.
        for (int type = 0; type < 6; ++type) {
            if (!seen[type]) {
                throw std::runtime_error("colour type " + std::to_string(type) + " is missing");
            }
        }
        // Replaces the vector's storage, so pointers to earlier records do not survive a reload;
        // load before cells or pieces take any.
        m_Configures = std::move(records);
        m_IconPaths = std::move(paths);
        m_GlyphIconPaths = std::move(glyphPaths);
        m_EffectColors = std::move(effects);
        // Sprites of the previous records no longer match these indices. With the lists empty,
        // IconFor returns null and ShowGlyphs asserts until ResolveSprites runs again.
        m_PlainIcons.clear();
        m_GlyphIcons.clear();
        m_GlyphsShown = false;
        return true;
    } catch (const std::exception& ex) {
        if (error != nullptr) {
            *error = ex.what();
        }
        return false;
    }
}

void GridElementTypeConfigures::LoadFromResources() {
    // This text is logged only when the file cannot be read; a failed parse overwrites it with its
    // own reason.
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
    static constexpr const char* kGlyphPaths[] = {"",
                                                  "art/block_blue_glyph.svg",
                                                  "art/block_yellow_glyph.svg",
                                                  "art/block_pink_glyph.svg",
                                                  "art/block_green_glyph.svg",
                                                  "art/block_cyan_glyph.svg"};
    static constexpr const char* kEffects[] = {"#8B90A3", "#0045B3", "#FFC53A",
                                               "#E53487", "#38B95B", "#5FD8F5"};
    m_Configures.clear();
    m_IconPaths.clear();
    m_GlyphIconPaths.clear();
    m_EffectColors.clear();
    m_PlainIcons.clear();
    m_GlyphIcons.clear();
    m_GlyphsShown = false;
    for (int type = 0; type < 6; ++type) {
        m_Configures.push_back({static_cast<GridElementType>(type), nullptr});
        m_IconPaths.emplace_back(kPaths[type]);
        m_GlyphIconPaths.emplace_back(kGlyphPaths[type]);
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
    // Sized up front with nulls, so a record without a glyph path keeps a null entry at its index.
    m_PlainIcons.assign(m_Configures.size(), nullptr);
    m_GlyphIcons.assign(m_Configures.size(), nullptr);
    for (size_t i = 0; i < m_Configures.size(); ++i) {
        m_PlainIcons[i] = loader(m_IconPaths[i]);
        if (!m_GlyphIconPaths[i].empty())
            m_GlyphIcons[i] = loader(m_GlyphIconPaths[i]);
        m_Configures[i].icon = m_PlainIcons[i];
    }
    m_GlyphsShown = false;
}

const Engine::Sprite* GridElementTypeConfigures::IconFor(GridElementType type,
                                                         bool withGlyph) const {
    // The second bound covers the time before ResolveSprites, when the sprite list is empty: the
    // loop ends at once and the result is null.
    for (size_t i = 0; i < m_Configures.size() && i < m_PlainIcons.size(); ++i) {
        if (m_Configures[i].type == type)
            return withGlyph && m_GlyphIcons[i] != nullptr ? m_GlyphIcons[i] : m_PlainIcons[i];
    }
    return nullptr;
}

void GridElementTypeConfigures::ShowGlyphs(bool shown, Engine::World& world) {
    assert(
        m_PlainIcons.size() == m_Configures.size() &&
        "GridElementTypeConfigures::ShowGlyphs before ResolveSprites: resolve the sprites first");
    if (shown == m_GlyphsShown)
        return;
    m_GlyphsShown = shown;
    for (size_t i = 0; i < m_Configures.size(); ++i) {
        // Turning glyphs on goes from plain to glyph, turning them off the reverse. `from` is
        // therefore what renderers of this colour show now, and it serves as the search key below.
        const Engine::Sprite* from = shown ? m_PlainIcons[i] : m_GlyphIcons[i];
        const Engine::Sprite* to = shown ? m_GlyphIcons[i] : m_PlainIcons[i];
        if (from == nullptr || to == nullptr)
            continue;  // no glyph variant: the tile stays
        // The record changes along with the renderers, so a cell that reads its icon later gets
        // the same variant as those already on screen.
        m_Configures[i].icon = to;
        for (Engine::SpriteRenderer* renderer : Engine::SpriteRenderer::All()) {
            // Renderers are matched by sprite pointer, so no link from renderer to colour is
            // needed. All() is filtered by world here, leaving renderers of other worlds as they
            // are.
            if (renderer->sprite() == from && &renderer->GetWorld() == &world)
                renderer->SetSprite(to);
        }
    }
}

}  // namespace Tessel
