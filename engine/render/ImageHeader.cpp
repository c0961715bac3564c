/*
 * Finds an image's size by trying the file as a PNG first and then as an SVG, on the same open
 * stream. The PNG reader checks fixed byte positions; the SVG reader searches the start of the
 * text for the root tag and takes its attributes apart with AttributeValue and PixelLength. Either
 * reader may write to size before it fails, so the result counts only when true is returned.
 */
#include "engine/render/ImageHeader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace Engine {

namespace {

bool ReadPngSize(std::ifstream& file, Vec2& size) {
    unsigned char header[24];
    file.seekg(0);
    // The 24 bytes are the 8-byte signature, the chunk's length and type at 8 and 12, then width
    // and height at 16 and 20. A shorter file fails the read.
    if (!file.read(reinterpret_cast<char*>(header), 24))
        return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(header, kSignature, 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    // PNG stores integers with the high byte first: 00 00 02 80 is 640.
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(header[at]) << 24) |
               (static_cast<uint32_t>(header[at + 1]) << 16) |
               (static_cast<uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return size.x > 0 && size.y > 0;
}

// The value of `name="..."` inside `tag`, or empty. Matches whole attribute names only, so
// "width" never reads "stroke-width".
std::string_view AttributeValue(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool wholeName = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                                          tag[at - 1] == '\t' || tag[at - 1] == '\r');
        size_t cursor = at + name.size();
        while (cursor < tag.size() && tag[cursor] == ' ')
            ++cursor;
        if (!wholeName || cursor >= tag.size() || tag[cursor] != '=')
            continue;
        ++cursor;
        while (cursor < tag.size() && tag[cursor] == ' ')
            ++cursor;
        if (cursor >= tag.size() || (tag[cursor] != '"' && tag[cursor] != '\''))
            continue;
        const char quote = tag[cursor];
        const size_t close = tag.find(quote, cursor + 1);
        if (close == std::string_view::npos)
            return {};
        // The result is a view into the caller's text and is valid only as long as that text is.
        return tag.substr(cursor + 1, close - cursor - 1);
    }
    return {};
}

// A length in pixels: a plain number or one in "px". Percentages and other units are not
// absolute sizes, so they read as 0.
float PixelLength(std::string_view value) {
    // strtof needs a terminated string, which a view does not promise. "12.5px" gives 12.5, while
    // "50%" leaves "%" as its unit and gives 0.
    const std::string text(value);
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    if (end == text.c_str())
        return 0.f;
    const std::string_view unit(end);
    return unit.empty() || unit == "px" ? number : 0.f;
}

bool ReadSvgSize(std::ifstream& file, Vec2& size) {
    // A PNG attempt on a file under 24 bytes leaves the stream in a failed state, and reads would
    // go on failing without this.
    file.clear();
    file.seekg(0);
    std::string head(8192, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was really read, so the search does not run over the padding. The whole opening
    // tag must lie within these first 8192 bytes.
    head.resize(static_cast<size_t>(file.gcount()));
    const size_t start = head.find("<svg");
    if (start == std::string::npos)
        return false;
    const size_t end = head.find('>', start);
    if (end == std::string::npos)
        return false;
    const std::string_view tag(head.data() + start, end - start);
    size = {PixelLength(AttributeValue(tag, "width")), PixelLength(AttributeValue(tag, "height"))};
    if (size.x > 0 && size.y > 0)
        return true;
    // Reached when either length is missing or relative, and then both come from the box:
    // width="100%" with viewBox="0 0 24 16" gives 24 by 16.
    const std::string box(AttributeValue(tag, "viewBox"));
    float values[4] = {};
    const char* cursor = box.c_str();
    for (float& value : values) {
        while (*cursor == ' ' || *cursor == ',')
            ++cursor;
        char* next = nullptr;
        value = std::strtof(cursor, &next);
        // No progress means fewer than four numbers could be read.
        if (next == cursor)
            return false;
        cursor = next;
    }
    size = {values[2], values[3]};
    return size.x > 0 && size.y > 0;
}

}  // namespace

bool ReadImagePixelSize(const std::string& absolutePath, Vec2& size) {
    std::ifstream file(absolutePath, std::ios::binary);
    if (!file)
        return false;
    if (ReadPngSize(file, size))
        return true;
    return ReadSvgSize(file, size);
}

}  // namespace Engine
