#pragma once
// The six screen shapes every layout test plays at: a notched 9:21 phone, two phones, a tablet,
// a monitor and the default window; and the test names gtest gives a table of shapes.

#include <cctype>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace Tessel::Testing {

struct ScreenShape {
    const char* name;
    Engine::Vec2 screen;
    Engine::Rect safeArea;  // pixels, origin top-left; empty: the whole screen
    // Density-independent pixels per render pixel. Phones (and the phone-shaped default
    // window): the render's 720 pixels are the phone's 360 dp. A tablet's and a desktop
    // monitor's pixel is a dp: the render's 720 pixels span the screen's width in dp.
    float dpPerRenderPixel;
};

// Test names and failures name the shape.
inline void PrintTo(const ScreenShape& shape, std::ostream* out) {
    *out << shape.name;
}

inline constexpr ScreenShape kSixScreenShapes[] = {
    {"360x840 with a notch", {360, 840}, {0, 32, 360, 792}, 0.5f},
    {"720x1280", {720, 1280}, {}, 0.5f},
    {"1080x2400", {1080, 2400}, {}, 0.5f},
    {"768x1024 tablet", {768, 1024}, {}, 768.f / 720.f},
    {"1920x1080 monitor", {1920, 1080}, {}, 1920.f / 720.f},
    {"default window", {720, 1560}, {}, 0.5f},
};

// A parameterised test's name from its shape's: every character gtest refuses becomes '_'.
template <class Shape>
std::string ShapeTestName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

}  // namespace Tessel::Testing
