/*
 * Holds the shape catalogue: it reads it from JSON, derives ids and turned cell offsets from the
 * templates, writes it back as text and hands each entry a function that builds its piece. Loading
 * parses and checks the whole document into a local list, and replaces the current catalogue only
 * when every entry has passed. Generation takes a template's cell positions, turns them into whole
 * offsets from the first cell and rotates those once per available angle, giving the authored list
 * that a strict load later checks. The build functions point into the entry list, so they are
 * bound again whenever that list is replaced.
 */
#include "board/BlockConfigures.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <exception>
#include <regex>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "engine/platform/Resources.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Takes 64 bits so that the test comes before any narrowing: 4294967386 would become 90 as an
// int32_t, but is rejected here.
bool IsKnownAngle(int64_t degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

// Throws std::runtime_error with a message naming the entry and the field.
[[noreturn]] void Fail(size_t index, const std::string& what) {
    // The index counts from 0. Within a load the exception is caught in LoadFromJson, which turns
    // it into a false result and an error text.
    throw std::runtime_error("entry " + std::to_string(index) + ": " + what);
}

// An absent key gives the fallback, but a key that is present with the wrong type is an error,
// null included. A number written as 3.0 is a float to the parser and is refused as well.
int32_t ReadInt(const Json& entry, const char* key, int32_t fallback, size_t index) {
    if (!entry.contains(key)) {
        return fallback;
    }
    const Json& value = entry[key];
    // The range is tested on the 64-bit value, so 2147483648 is reported instead of wrapping to a
    // negative number in the final get.
    if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
        value.get<int64_t>() > INT32_MAX) {
        Fail(index, std::string("\"") + key + "\" must be an integer (32 bits)");
    }
    return value.get<int32_t>();
}

// A piece lies within the 8x8 board, so no cell is further than this from another; larger values
// would only overflow the arithmetic of the fit test.
constexpr double kMaxCellOffset = 8.0;

bool IsCellValue(const Json& value, bool integer) {
    if (integer ? !value.is_number_integer() : !value.is_number())
        return false;
    const double v = value.get<double>();
    return std::isfinite(v) && std::fabs(v) <= kMaxCellOffset;
}

// Turns one JSON object into a BlockData or throws through Fail, so a caller never sees a
// half-read entry. Each key is tested with contains before it is indexed, because operator[] on a
// const Json requires the key to exist. With `requireAuthoredData` set, the derived list must also
// be there and agree with the angles and the template.
BlockData ReadEntry(const Json& entry, size_t index, bool requireAuthoredData) {
    if (!entry.is_object()) {
        Fail(index, "must be an object");
    }
    BlockData data;
    if (entry.contains("id")) {
        if (!entry["id"].is_string()) {
            Fail(index, "\"id\" must be a string");
        }
        data.id = entry["id"].get<std::string>();
    }
    // A null template counts as absent, which is the form ToJson writes for an entry without one.
    // Such an entry keeps an empty cell list and therefore passes only when authored data is not
    // required.
    if (entry.contains("template") && !entry["template"].is_null()) {
        const Json& tmpl = entry["template"];
        if (!tmpl.is_object() || !tmpl.contains("name") || !tmpl["name"].is_string() ||
            tmpl["name"].get<std::string>().empty()) {
            Fail(index, "\"template\" must be an object with a non-empty \"name\"");
        }
        data.prefab.name = tmpl["name"].get<std::string>();
        // The two branches differ in kind, so the conditional yields a temporary Json, and binding
        // it to the const reference keeps it alive to the end of this block. A missing "cells"
        // reads as an empty array.
        const Json& cells = tmpl.contains("cells") ? tmpl["cells"] : Json::array();
        if (!cells.is_array()) {
            Fail(index, "\"template.cells\" must be an array of [x, y] pairs");
        }
        for (const Json& cell : cells) {
            if (!cell.is_array() || cell.size() != 2 || !IsCellValue(cell[0], false) ||
                !IsCellValue(cell[1], false)) {
                Fail(index,
                     "\"template.cells\" must be an array of [x, y] pairs within -8..8 of the "
                     "piece's origin");
            }
            data.templateCells.emplace_back(cell[0].get<float>(), cell[1].get<float>());
        }
    }
    data.availableFromSpawnCount = ReadInt(entry, "availableFromSpawnCount", 0, index);
    // The default of -1 lies outside the ordinary counts, so an entry that leaves the key out
    // stays distinct from one that says 0.
    data.limitCountOnARow = ReadInt(entry, "limitCountOnARow", -1, index);
    if (entry.contains("isUniqueBlock")) {
        if (!entry["isUniqueBlock"].is_boolean()) {
            Fail(index, "\"isUniqueBlock\" must be true or false");
        }
        data.isUniqueBlock = entry["isUniqueBlock"].get<bool>();
    }
    // A missing key becomes a null Json, which fails the array test, so the key is required in
    // both modes. An empty array gets through here and is refused only by the authored-data check
    // below.
    const Json& angles = entry.contains("availableAngles") ? entry["availableAngles"] : Json();
    if (!angles.is_array()) {
        Fail(index, "\"availableAngles\" must be an array of 0, 90, 180 or 270");
    }
    for (const Json& angle : angles) {
        if (!angle.is_number_integer() || !IsKnownAngle(angle.get<int64_t>())) {
            Fail(index, "\"availableAngles\" must be an array of 0, 90, 180 or 270");
        }
        data.availableAngles.push_back(static_cast<BlockAngle>(angle.get<int32_t>()));
    }
    if (entry.contains("childrenCoordinateByAngleList")) {
        const Json& list = entry["childrenCoordinateByAngleList"];
        if (!list.is_array()) {
            Fail(index, "\"childrenCoordinateByAngleList\" must be an array");
        }
        for (const Json& item : list) {
            if (!item.is_object() || !item.contains("angle") ||
                !item["angle"].is_number_integer() || !IsKnownAngle(item["angle"].get<int64_t>()) ||
                !item.contains("childrenCoordinate") || !item["childrenCoordinate"].is_array()) {
                Fail(index,
                     "each \"childrenCoordinateByAngleList\" element needs \"angle\" and "
                     "\"childrenCoordinate\"");
            }
            ChildrenCoordinateByAngle byAngle;
            byAngle.angle = static_cast<BlockAngle>(item["angle"].get<int32_t>());
            for (const Json& c : item["childrenCoordinate"]) {
                if (!c.is_object() || !c.contains("x") || !c.contains("y") ||
                    !IsCellValue(c["x"], true) || !IsCellValue(c["y"], true)) {
                    Fail(index, "a coordinate must be {\"x\": int, \"y\": int} within -8..8");
                }
                byAngle.childrenCoordinate.emplace_back(c["x"].get<int32_t>(),
                                                        c["y"].get<int32_t>());
            }
            data.childrenCoordinateByAngleList.push_back(std::move(byAngle));
        }
    }
    // The lists are paired by index: element i must carry the same angle as availableAngles[i], so
    // reordering the angles alone makes the entry fail until the list is generated again. The cell
    // count must equal the template's and not be zero. Only angles and counts are compared; the
    // coordinates themselves are not recomputed.
    if (requireAuthoredData) {
        if (data.availableAngles.empty()) {
            Fail(index, "needs at least one available angle");
        }
        if (data.childrenCoordinateByAngleList.size() != data.availableAngles.size()) {
            Fail(index, "authored list does not match \"availableAngles\"; run author_shapes");
        }
        for (size_t i = 0; i < data.availableAngles.size(); ++i) {
            const ChildrenCoordinateByAngle& byAngle = data.childrenCoordinateByAngleList[i];
            if (byAngle.angle != data.availableAngles[i] ||
                byAngle.childrenCoordinate.size() != data.templateCells.size() ||
                byAngle.childrenCoordinate.empty()) {
                Fail(index, "authored list does not match the template; run author_shapes");
            }
        }
    }
    return data;
}

}  // namespace

// A linear search that returns the first match, and the first entry when no id matches, so a stale
// id still yields a usable shape. A caller that must know whether the id was found has to compare
// the returned id. The reference points into m_Blocks and is valid only until the next load
// replaces the list.
const BlockData& BlockConfigures::GetBlockById(std::string_view id) const {
    assert(!m_Blocks.empty() && "BlockConfigures is empty: load the catalogue before use");
    for (const BlockData& data : m_Blocks) {
        if (data.id == id) {
            return data;
        }
    }
    return m_Blocks.front();
}

// Renames entries after their templates and leaves the coordinate lists as they are. An entry
// without a template gets an empty id, which the duplicate check in LoadFromJson skips.
void BlockConfigures::GenerateBlocksId() {
    for (BlockData& data : m_Blocks) {
        data.id = data.HasTemplate() ? data.prefab.name : std::string();
    }
}

// Run this after changing template cells or available angles, so that the list matches them again.
// For cells (-0.5, 0) and (0.5, 0) with angles 0 and 90, the offsets are (0, 0), (1, 0), and the
// list becomes {(0, 0), (1, 0)} for 0 and {(0, 0), (0, -1)} for 90. Entries are edited in place,
// so bound build functions stay valid.
void BlockConfigures::GenerateBlockDatas() {
    for (BlockData& data : m_Blocks) {
        data.id = data.HasTemplate() ? data.prefab.name : std::string();
        const std::vector<GridCoordinate> offsets = GetTemplateCoordinates(data.templateCells);
        std::vector<ChildrenCoordinateByAngle> list;
        list.reserve(data.availableAngles.size());
        for (BlockAngle angle : data.availableAngles) {
            // Each angle is turned from the ANGLE_0 offsets and not from the previous result, so
            // the order of the angles does not affect the coordinates.
            list.push_back({angle, GetBlockCoordinatesWithAngles(offsets, angle)});
        }
        data.childrenCoordinateByAngleList = std::move(list);
        if (data.childrenCoordinateByAngleList.size() != data.availableAngles.size()) {
            Logger::e("Generate Block Data Error!!!");
        }
    }
}

// The first cell is the reference and always comes out as (0, 0); the order of the cells is kept.
// An empty template gives an empty result, since front() is reached only inside the loop.
std::vector<GridCoordinate> BlockConfigures::GetTemplateCoordinates(
    const std::vector<Engine::Vec2>& templateCells) {
    std::vector<GridCoordinate> offsets;
    offsets.reserve(templateCells.size());
    for (const Engine::Vec2& cell : templateCells) {
        const Engine::Vec2 delta = cell - templateCells.front();
        // Truncation drops the fraction toward zero: a delta of 1.5 gives 1 and -1.5 gives -1.
        // Cells one unit apart on half positions are exact in float, so their deltas are already
        // whole.
        offsets.emplace_back(static_cast<int32_t>(std::trunc(delta.x)),
                             static_cast<int32_t>(std::trunc(delta.y)));
    }
    return offsets;
}

// The first offset (0, 0) maps to itself at every angle, so the reference cell remains the
// reference after the turn.
std::vector<GridCoordinate> BlockConfigures::GetBlockCoordinatesWithAngles(
    const std::vector<GridCoordinate>& coordinates, BlockAngle angle) {
    std::vector<GridCoordinate> result;
    result.reserve(coordinates.size());
    for (const GridCoordinate& c : coordinates) {
        result.push_back(RotateCoordinate(c, angle));
    }
    return result;
}

// Returns false on any failure and leaves the entries, notes and bindings of the previous load in
// place, because members are assigned only after all checks. `error` may be null. Parser and type
// exceptions from the JSON library derive from std::exception and end in the same handler as the
// messages thrown here.
bool BlockConfigures::LoadFromJson(std::string_view text, std::string* error,
                                   bool requireAuthoredData) {
    try {
        std::string parseError;
        const std::optional<Json> parsed = Engine::ParseJson(text, &parseError);
        if (!parsed)
            throw std::runtime_error(parseError);
        const Json& root = *parsed;
        if (!root.is_object() || !root.contains("blocks") || !root["blocks"].is_array()) {
            throw std::runtime_error("the root must be an object with a \"blocks\" array");
        }
        std::vector<BlockData> blocks;
        const Json& list = root["blocks"];
        for (size_t i = 0; i < list.size(); ++i) {
            blocks.push_back(ReadEntry(list[i], i, requireAuthoredData));
        }
        if (blocks.empty()) {
            throw std::runtime_error("the catalogue needs at least one entry");
        }
        // Everything that finds a shape again (saved trays, the lab's report) finds it by id.
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Compares each id with those of the earlier entries, so the message names the later
            // one as the duplicate. Empty ids may repeat.
            for (size_t j = 0; j < i && !blocks[i].id.empty(); ++j) {
                if (blocks[j].id == blocks[i].id) {
                    Fail(i, "duplicate id \"" + blocks[i].id + "\" (also entry " +
                                std::to_string(j) + ")");
                }
            }
        }
        std::string notes;
        if (root.contains("notes") && root["notes"].is_string()) {
            notes = root["notes"].get<std::string>();
        }
        m_Blocks = std::move(blocks);
        m_Notes = std::move(notes);
        // The new entries carry no build function yet, and the old ones pointed into the list just
        // replaced. Passing m_Builder makes a copy first, so assigning it back to the member is
        // harmless.
        if (m_Builder) {
            BindPrefabBuilder(m_Builder);
        }
        return true;
    } catch (const std::exception& ex) {
        if (error != nullptr) {
            *error = ex.what();
        }
        return false;
    }
}

// Leaves a usable catalogue in every case, so GetBlockById has an entry to return. The initial
// error text survives only when the file could not be read; otherwise LoadFromJson overwrites it.
void BlockConfigures::LoadFromResources() {
    std::string error = "file missing";
    const std::optional<std::string> text = Engine::Resources::ReadFile(RESOURCE_PATH);
    if (text && LoadFromJson(*text, &error)) {
        return;
    }
    Logger::e({"BlockConfigures: cannot load", RESOURCE_PATH, "-", error,
               "- using a single-cell catalogue"});
    BlockData single;
    single.id = "Block_1";
    single.prefab.name = "Block_1";
    single.templateCells = {Engine::Vec2(0.f, 0.f)};
    single.availableAngles = {BlockAngle::ANGLE_0};
    // The fallback is filled in by hand in the shape that generation would produce: one angle, one
    // list and the single offset (0, 0).
    single.childrenCoordinateByAngleList = {{BlockAngle::ANGLE_0, {GridCoordinate(0, 0)}}};
    m_Blocks.clear();
    m_Blocks.push_back(std::move(single));
    if (m_Builder) {
        BindPrefabBuilder(m_Builder);
    }
}

// Writes the keys ReadEntry reads, so the text can be loaded again. The notes come from the
// argument, not from the loaded ones, and an empty argument leaves the key out.
std::string BlockConfigures::ToJson(std::string_view notes) const {
    // The ordered variant keeps keys in insertion order; the plain json type would sort them by
    // name.
    OrderedJson root = OrderedJson::object();
    if (!notes.empty()) {
        root["notes"] = std::string(notes);
    }
    OrderedJson list = OrderedJson::array();
    for (const BlockData& data : m_Blocks) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = data.id;
        if (data.HasTemplate()) {
            OrderedJson cells = OrderedJson::array();
            for (const Engine::Vec2& cell : data.templateCells) {
                cells.push_back(OrderedJson::array({cell.x, cell.y}));
            }
            entry["template"] = {{"name", data.prefab.name}, {"cells", cells}};
        } else {
            entry["template"] = nullptr;
        }
        entry["availableFromSpawnCount"] = data.availableFromSpawnCount;
        entry["limitCountOnARow"] = data.limitCountOnARow;
        entry["isUniqueBlock"] = data.isUniqueBlock;
        OrderedJson angles = OrderedJson::array();
        for (BlockAngle angle : data.availableAngles) {
            angles.push_back(static_cast<int32_t>(angle));
        }
        entry["availableAngles"] = angles;
        OrderedJson byAngleList = OrderedJson::array();
        for (const ChildrenCoordinateByAngle& byAngle : data.childrenCoordinateByAngleList) {
            OrderedJson coords = OrderedJson::array();
            for (const GridCoordinate& c : byAngle.childrenCoordinate) {
                // A braced list of pairs that each start with a string becomes a JSON object, so
                // this appends {"x": ..., "y": ...} and not a nested array.
                coords.push_back({{"x", c.x}, {"y", c.y}});
            }
            byAngleList.push_back(
                {{"angle", static_cast<int32_t>(byAngle.angle)}, {"childrenCoordinate", coords}});
        }
        entry["childrenCoordinateByAngleList"] = byAngleList;
        list.push_back(std::move(entry));
    }
    root["blocks"] = std::move(list);
    std::string text = root.dump(2);
    // Keep small arrays and coordinates on one line so a designer can read a shape at a glance.
    static const std::regex coordinate(R"(\{\s*"x": (-?\d+),\s*"y": (-?\d+)\s*\})");
    text = std::regex_replace(text, coordinate, R"({"x": $1, "y": $2})");
    // Joins two-number arrays such as a template cell, fractions included: a cell spread over four
    // lines becomes [-0.5, 0.0].
    static const std::regex pair(R"(\[\s*(-?[\d.]+),\s*(-?[\d.]+)\s*\])");
    text = std::regex_replace(text, pair, "[$1, $2]");
    // Matches arrays made up wholly of integers, of any length from one up, such as the angle list
    // [0, 90, 180, 270]. The result goes to a second string because the iterator refers to `text`,
    // which must not change during the walk.
    static const std::regex numbers(R"(\[\s*((?:-?\d+,\s*)*-?\d+)\s*\])");
    std::string squeezed;
    std::sregex_iterator it(text.begin(), text.end(), numbers), end;
    size_t last = 0;
    for (; it != end; ++it) {
        // Copies the untouched text between the previous match and this one; `last` then moves
        // past the match. The append after the loop adds the tail, or the whole text when nothing
        // matched.
        squeezed.append(text, last, static_cast<size_t>(it->position()) - last);
        std::string inner = (*it)[1].str();
        inner = std::regex_replace(inner, std::regex(R"(,\s*)"), ", ");
        squeezed += "[" + inner + "]";
        last = static_cast<size_t>(it->position() + it->length());
    }
    squeezed.append(text, last);
    return squeezed + "\n";
}

// Gives every entry a function that calls the shared builder with that entry; an empty builder
// clears them all. Must run again whenever m_Blocks is replaced or grows.
void BlockConfigures::BindPrefabBuilder(PieceBuilder builder) {
    m_Builder = std::move(builder);
    for (BlockData& data : m_Blocks) {
        if (!m_Builder) {
            data.prefab.build = nullptr;
            continue;
        }
        // The closure keeps the addresses of the entry and of m_Builder, not copies, so a build
        // sees the entry's current cells. It must not be called after the entry list is replaced
        // or this object is moved or destroyed.
        const BlockData* entry = &data;
        PieceBuilder* shared = &m_Builder;
        data.prefab.build = [shared, entry](Engine::World& world,
                                            Engine::Transform* parent) -> Engine::GameObject& {
            return (*shared)(world, parent, *entry);
        };
    }
}

}  // namespace Tessel
