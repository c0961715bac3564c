#pragma once
// Reads an image file's nominal size from its header, without decoding it, so that sizes are
// known on every backend (the headless one decodes nothing): a PNG's IHDR, or an SVG root's
// width/height attributes (its viewBox when they are missing or relative).

#include <string>

#include "engine/core/Math.h"

namespace Engine {

// False when the file is missing, of another kind, or states no positive size.
bool ReadImagePixelSize(const std::string& absolutePath, Vec2& size);

}  // namespace Engine
