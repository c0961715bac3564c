#pragma once
// The colour catalogue: one record per colour, Gray included, mapping a GridElementType to the
// sprite its cells and pieces show. It ships as designer data (resources/data/colours.json:
// type -> sprite path); the sprites are resolved once through a loader so that this class does
// not depend on how sprites are made (the game passes the asset cache, tests pass fakes).
//
// Colour glyphs, for players who tell colours apart poorly: a colour may name a second sprite,
// its tile with a distinct glyph cut into it. ShowGlyphs switches every record between the two,
// and every sprite renderer of the world that shows one of them follows at once (cells, pieces,
// previews), so nothing has to be redrawn by hand.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/GridElementType.h"
#include "engine/core/Math.h"

namespace Engine {
class World;
}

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
    // Path of each record's glyph variant ("glyphIcon"; empty when it has none), parallel to
    // configures().
    const std::vector<std::string>& glyphIconPaths() const { return m_GlyphIconPaths; }
    // The tint of the debris a cell of that colour breaks into ("effect", "#RRGGBB"; white when
    // the record names none), parallel to configures().
    const std::vector<Engine::Color>& effectColors() const { return m_EffectColors; }
    // The effect tint of the first record of `type` (white when there is none).
    Engine::Color GetEffectColorByType(GridElementType type) const;

    // Replaces the records with those of a colour document:
    //   {"colours":[{"type":0,"icon":"art/block_gray.svg","effect":"#8B90A3",
    //                "glyphIcon":"art/block_gray_glyph.svg"}, ...]}  ("glyphIcon" optional)
    // It must hold every colour Gray..Cyan. On any error returns false, fills `error` and
    // leaves the records unchanged. Icons stay null until ResolveSprites.
    bool LoadFromJson(std::string_view text, std::string* error = nullptr);
    // Loads RESOURCE_PATH; when it is missing or bad, logs at error level and falls back to the
    // built-in records (art/block_<colour>.svg).
    void LoadFromResources();
    // Sets every record's icon to loader(its path), and loads the glyph variants. Call once after
    // loading; the records show their plain tiles.
    void ResolveSprites(const SpriteLoader& loader);

    // Every record shows its glyph variant (`shown`) or its plain tile; a record without a glyph
    // variant keeps its tile. Every sprite renderer of `world` that shows one of the records'
    // sprites is switched with it.
    void ShowGlyphs(bool shown, Engine::World& world);
    bool glyphsShown() const { return m_GlyphsShown; }
    // The sprite a record shows with glyphs on or off (null before ResolveSprites).
    const Engine::Sprite* IconFor(GridElementType type, bool withGlyph) const;

private:
    void SetDefaults();

    std::vector<GridElementTypeData> m_Configures;
    std::vector<std::string> m_IconPaths;
    std::vector<std::string> m_GlyphIconPaths;
    std::vector<Engine::Color> m_EffectColors;
    // Parallel to m_Configures once resolved.
    std::vector<const Engine::Sprite*> m_PlainIcons;
    std::vector<const Engine::Sprite*> m_GlyphIcons;
    bool m_GlyphsShown = false;
};

}  // namespace Tessel
