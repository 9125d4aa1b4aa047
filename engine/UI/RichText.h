#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Math.h"

namespace engine {

// A stretch of text in one style.
struct TextRun {
  std::string text;
  bool bold = false;
  std::optional<Color> color;  // unset: the label's colour

  bool operator==(const TextRun&) const = default;
};

// Simple rich text: <b>...</b> and <color=#RRGGBB>...</color> (also
// #RRGGBBAA and the names red, green, blue, white, black, yellow, cyan,
// magenta, orange, grey), nested freely; tag names ignore case. Anything
// else, a closing tag without its opening one included, stays as text.
// Tags left open run to the end.
std::vector<TextRun> ParseRichText(std::string_view text);

}  // namespace engine
