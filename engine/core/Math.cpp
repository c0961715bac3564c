/*
 * Parses colour text and builds, combines and inverts 2D affine maps.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace Engine {

namespace {
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColor(const char* text, Color& out) {
    if (text == nullptr || text[0] != '#')
        return false;
    const size_t length = std::strlen(text + 1);
    if (length != 6 && length != 8)
        return false;
    // Alpha stays 1 when only six digits are given: "#FF8000" becomes 1, 128/255, 0, 1.
    float channels[4] = {1.f, 1.f, 1.f, 1.f};
    for (size_t i = 0; i < length / 2; ++i) {
        const int hi = HexDigit(text[1 + 2 * i]);
        const int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Affine2 Affine2::FromTRS(Vec2 t, float rotationDegrees, Vec2 s) {
    // Positive angles turn counter-clockwise, as in a y-up world.
    const float radians = rotationDegrees * kDegToRad;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // Scale acts first, then rotation, then translation: at 90 degrees with scale (2, 1), the
    // point (1, 0) lands at about t + (0, 2).
    return {cosR * s.x, sinR * s.x, -sinR * s.y, cosR * s.y, t.x, t.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
    // The map o acts first, so a parent's map times its child's local map takes child points into
    // the parent's space.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2 Affine2::Inverse() const {
    const float det = a * d - b * c;
    if (det == 0.f)
        return {};  // a zero scale collapses the node: nothing maps back
    const float inv = 1.f / det;
    // The translation is the inverted linear part applied to -(tx, ty): for a uniform scale of 2
    // and tx of 6, it is -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace Engine
