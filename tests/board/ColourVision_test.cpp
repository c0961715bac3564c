// The five block colours for players with colour-vision deficiencies. Each colour's tile, as the
// colour catalogue names it, is seen through full-severity simulations of protanopia,
// deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, applied in linear RGB); every
// pair must then differ in lightness by at least kLightnessGap L*, or carry two different glyphs
// in the glyph variants of their tiles. The colour of a tile is the mean of its face gradient,
// the part of the tile a player reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/GridElementType.h"
#include "board/GridElementTypeConfigures.h"

namespace Tessel {
namespace {

// Tiles of a board cell side by side: below this lightness difference two colours read as the
// same shade once hue is gone.
constexpr double kLightnessGap = 7.0;

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

struct Vision {
    const char* name;
    Matrix simulate;  // linear RGB in, linear RGB out
};

constexpr Vision kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.148602},
       {0.004733, 0.691367, 0.303900}}}},
};

std::string ReadResource(const std::string& path) {
    std::ifstream in(std::string(TESSEL_SOURCE_DIR) + "/resources/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double ToLinear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L* of a linear RGB colour (D65), clamped into the displayable range first.
double Lightness(const Rgb& linear) {
    auto clamp = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    const double y =
        0.2126 * clamp(linear[0]) + 0.7152 * clamp(linear[1]) + 0.0722 * clamp(linear[2]);
    const double f = y > 0.008856 ? std::cbrt(y) : 7.787 * y + 16.0 / 116.0;
    return 116.0 * f - 16.0;
}

Rgb Simulate(const Vision& vision, const Rgb& linear) {
    Rgb out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i] += vision.simulate[i][j] * linear[j];
    return out;
}

// The mean, in linear RGB, of the stops of the tile's face gradient (the linearGradient whose id
// ends in "Face").
Rgb FaceColour(const std::string& svg, const std::string& path) {
    std::smatch face;
    const std::regex faceGradient(R"(<linearGradient id="\w*Face"[\s\S]*?</linearGradient>)");
    EXPECT_TRUE(std::regex_search(svg, face, faceGradient)) << path << " has no face gradient";
    const std::string gradient = face.str();
    const std::regex stop(R"(stop-color="#([0-9A-Fa-f]{6})\")");
    Rgb sum{};
    int stops = 0;
    for (auto it = std::sregex_iterator(gradient.begin(), gradient.end(), stop);
         it != std::sregex_iterator(); ++it, ++stops) {
        const int rgb = std::stoi((*it)[1].str(), nullptr, 16);
        sum[0] += ToLinear((rgb >> 16) & 0xFF);
        sum[1] += ToLinear((rgb >> 8) & 0xFF);
        sum[2] += ToLinear(rgb & 0xFF);
    }
    EXPECT_GT(stops, 0) << path;
    for (double& channel : sum)
        channel /= stops > 0 ? stops : 1;
    return sum;
}

// The glyph drawn on a glyph variant (its "<!-- glyph: ... -->" note names the shape), or "".
std::string GlyphOf(const std::string& svg) {
    std::smatch glyph;
    return std::regex_search(svg, glyph, std::regex(R"(<!-- glyph: ([a-z ]+),)")) ? glyph[1].str()
                                                                                  : "";
}

struct Tile {
    GridElementType type;
    std::string path;
    Rgb face;
    std::string glyph;
};

std::vector<Tile> ShippedTiles() {
    GridElementTypeConfigures colours;
    std::string error;
    EXPECT_TRUE(
        colours.LoadFromJson(ReadResource(GridElementTypeConfigures::RESOURCE_PATH), &error))
        << error;
    std::vector<Tile> tiles;
    for (GridElementType type : PLAYABLE_TYPES) {
        for (size_t i = 0; i < colours.configures().size(); ++i) {
            if (colours.configures()[i].type != type)
                continue;
            Tile tile{type, colours.iconPaths()[i], {}, ""};
            tile.face = FaceColour(ReadResource(tile.path), tile.path);
            const std::string& glyphPath = colours.glyphIconPaths()[i];
            if (!glyphPath.empty()) {
                const std::string variant = ReadResource(glyphPath);
                EXPECT_FALSE(variant.empty()) << glyphPath << " is missing";
                tile.glyph = GlyphOf(variant);
                EXPECT_EQ(FaceColour(variant, glyphPath), tile.face)
                    << glyphPath << " is the tile of " << tile.path << " with a glyph";
            }
            tiles.push_back(tile);
            break;
        }
    }
    return tiles;
}

TEST(ColourVision, EveryPairIsToldApartByLightnessOrByGlyphUnderEachSimulation) {
    const std::vector<Tile> tiles = ShippedTiles();
    ASSERT_EQ(tiles.size(), std::size(PLAYABLE_TYPES));
    for (const Vision& vision : kVisions) {
        SCOPED_TRACE(vision.name);
        for (size_t a = 0; a < tiles.size(); ++a) {
            for (size_t b = a + 1; b < tiles.size(); ++b) {
                const double gap = std::abs(Lightness(Simulate(vision, tiles[a].face)) -
                                            Lightness(Simulate(vision, tiles[b].face)));
                if (gap >= kLightnessGap)
                    continue;
                EXPECT_TRUE(!tiles[a].glyph.empty() && !tiles[b].glyph.empty() &&
                            tiles[a].glyph != tiles[b].glyph)
                    << tiles[a].path << " and " << tiles[b].path << " are " << gap
                    << " L* apart and lack two different glyphs ('" << tiles[a].glyph << "', '"
                    << tiles[b].glyph << "')";
            }
        }
    }
}

// The fault players reported: pink and green merged into grey and olive under deuteranopia, and
// with glyphs off (the default) nothing else told them apart.
TEST(ColourVision, PinkAndGreenDifferInLightnessForDeuteranopesWithoutGlyphs) {
    const std::vector<Tile> tiles = ShippedTiles();
    std::map<GridElementType, double> lightness;
    for (const Tile& tile : tiles)
        lightness[tile.type] = Lightness(Simulate(kVisions[2], tile.face));
    EXPECT_GE(std::abs(lightness[GridElementType::Pink] - lightness[GridElementType::Green]),
              kLightnessGap);
}

TEST(ColourVision, EveryColourHasItsOwnGlyph) {
    std::map<std::string, std::string> owner;
    for (const Tile& tile : ShippedTiles()) {
        EXPECT_FALSE(tile.glyph.empty()) << tile.path << " has no glyph variant";
        const auto [it, fresh] = owner.emplace(tile.glyph, tile.path);
        EXPECT_TRUE(fresh) << tile.path << " and " << it->second << " share the glyph '"
                           << tile.glyph << "'";
    }
}

// WCAG 2.2's contrast ratio of two sRGB colours (0..255 each).
double ContrastRatio(const Rgb& a, const Rgb& b) {
    auto luminance = [](const Rgb& c) {
        return 0.2126 * ToLinear(int(std::lround(c[0]))) +
               0.7152 * ToLinear(int(std::lround(c[1]))) +
               0.0722 * ToLinear(int(std::lround(c[2])));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The glyph cut into each tile stands out from the tile's face at WCAG 2.2's level for graphics
// a player must make out (3:1), at both ends of the face's gradient: the glyph's body (the last
// filled shape of its drawing) laid over the face with its opacity, as the renderer blends.
TEST(ColourVision, EveryGlyphStandsOutFromItsTileByThreeToOne) {
    constexpr double kNonTextContrast = 3.0;
    for (const char* colour : {"blue", "yellow", "pink", "green", "cyan"}) {
        SCOPED_TRACE(colour);
        const std::string tile = ReadResource(std::string("art/block_") + colour + ".svg");
        const std::string glyph = ReadResource(std::string("art/glyph_") + colour + ".svg");
        std::smatch face;
        ASSERT_TRUE(std::regex_search(
            tile, face, std::regex(R"(<linearGradient id="\w*Face"[\s\S]*?</linearGradient>)")));
        const std::string gradient = face.str();
        const std::regex fill(R"re(fill="#([0-9A-Fa-f]{6})" fill-opacity="([0-9.]+)")re");
        std::string inkHex, opacityText;
        for (auto it = std::sregex_iterator(glyph.begin(), glyph.end(), fill);
             it != std::sregex_iterator(); ++it) {
            inkHex = (*it)[1].str();
            opacityText = (*it)[2].str();
        }
        ASSERT_FALSE(inkHex.empty()) << "no filled shape in the glyph";
        const int ink = std::stoi(inkHex, nullptr, 16);
        const double opacity = std::stod(opacityText);
        const std::regex stop(R"(stop-color="#([0-9A-Fa-f]{6})\")");
        int stops = 0;
        for (auto it = std::sregex_iterator(gradient.begin(), gradient.end(), stop);
             it != std::sregex_iterator(); ++it, ++stops) {
            const int rgb = std::stoi((*it)[1].str(), nullptr, 16);
            Rgb faceColour{}, glyphColour{};
            for (int i = 0; i < 3; ++i) {
                const int shift = 16 - 8 * i;
                faceColour[i] = (rgb >> shift) & 0xFF;
                glyphColour[i] =
                    opacity * ((ink >> shift) & 0xFF) + (1.0 - opacity) * faceColour[i];
            }
            const double ratio = ContrastRatio(glyphColour, faceColour);
            EXPECT_GE(ratio, kNonTextContrast)
                << "the glyph is " << ratio << ":1 against the face's #" << (*it)[1].str();
        }
        EXPECT_GT(stops, 0);
    }
}

}  // namespace
}  // namespace Tessel
