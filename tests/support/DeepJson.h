#pragma once
// Documents nested past the readers' depth bound, for the cases that show a reader refuses them.

#include <cstddef>
#include <string>

namespace Tessel::Testing {

// `depth` arrays inside one another: "[[[...]]]".
inline std::string NestedArrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// `depth` objects inside one another: {"a":{"a":...{}}}.
inline std::string NestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 1; i < depth; ++i)
        text += "{\"a\":";
    return text + "{}" + std::string(depth - 1, '}');
}

// A usable object document (`object`, which ends with '}') with one more member nested 65 deep:
// one level past the bound, in a member no reader looks at.
inline std::string WithDeepMember(std::string object) {
    object.pop_back();
    return object + (object.size() > 1 ? "," : "") + "\"deep\":" + NestedArrays(65) + "}";
}

}  // namespace Tessel::Testing
