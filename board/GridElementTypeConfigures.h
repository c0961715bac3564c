#pragma once
// The colour catalogue: one record per colour, Gray included, mapping a GridElementType to the
// sprite its cells and pieces show. It ships as designer data (resources/data/colours.json:
// type -> sprite path); the sprites are resolved once through a loader so that this class does
// not depend on how sprites are made (the game passes the asset cache, tests pass fakes).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/GridElementType.h"
#include "engine/core/Math.h"

namespace Tessel {

class GridElementTypeConfigures {
public:
    using SpriteLoader = std::function<const Engine::Sprite*(const std::string& path)>;

    static constexpr const char* RESOURCE_PATH = "data/colours.json";

    GridElementTypeConfigures() = default;
    // Cells and pieces point at the records: not copyable, not movable.
    GridElementTypeConfigures(const GridElementTypeConfigures&) = delete;
    GridElementTypeConfigures& operator=(const GridElementTypeConfigures&) = delete;

    // The first record whose type equals `type`; the second record when none does (silently).
    // The catalogue holds at least two records once loaded.
    const GridElementTypeData& GetDataByType(GridElementType type) const;

    const std::vector<GridElementTypeData>& configures() const { return m_Configures; }
    // Sprite path of each record, parallel to configures().
    const std::vector<std::string>& iconPaths() const { return m_IconPaths; }
    // The tint of the debris a cell of that colour breaks into ("effect", "#RRGGBB"; white when
    // the record names none), parallel to configures().
    const std::vector<Engine::Color>& effectColors() const { return m_EffectColors; }
    // The effect tint of the first record of `type` (white when there is none).
    Engine::Color GetEffectColorByType(GridElementType type) const;

    // Replaces the records with those of a colour document:
    //   {"colours":[{"type":0,"icon":"art/block_gray.svg","effect":"#8B90A3"}, ...]}
    // It must hold every colour Gray..Cyan. On any error returns false, fills `error` and
    // leaves the records unchanged. Icons stay null until ResolveSprites.
    bool LoadFromJson(std::string_view text, std::string* error = nullptr);
    // Loads RESOURCE_PATH; when it is missing or bad, logs at error level and falls back to the
    // built-in records (art/block_<colour>.svg).
    void LoadFromResources();
    // Sets every record's icon to loader(its path). Call once after loading.
    void ResolveSprites(const SpriteLoader& loader);

private:
    void SetDefaults();

    std::vector<GridElementTypeData> m_Configures;
    std::vector<std::string> m_IconPaths;
    std::vector<Engine::Color> m_EffectColors;
};

}  // namespace Tessel
