#pragma once
// Text that came from outside (an option, a script line, a stored or fetched value) and is quoted
// back in a message. A message must stay one short line a person can read whatever was given: a
// gigabyte line, raw bytes, NULs or terminal escapes are not echoed as they are.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

// At most this many characters of a text are quoted back.
inline constexpr std::size_t kMaxEchoedCharacters = 60;

// The first kMaxEchoedCharacters characters of `text`, each byte that is not printable ASCII
// shown as '?', followed by "..." when the text was longer.
std::string EchoText(std::string_view text);

}  // namespace Engine
