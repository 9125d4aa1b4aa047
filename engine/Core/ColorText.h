#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "engine/Core/Math.h"

namespace engine {

// "#rrggbb" or "#rrggbbaa" (either case); nothing when malformed.
std::optional<Color> ParseHexColor(std::string_view text);

// Designer colours in data: [r, g, b] or [r, g, b, a] with 0..1 floats, or "#rrggbb" / "#rrggbbaa".
// Throws std::runtime_error on anything else.
Color ReadColor(const nlohmann::json& value);

}  // namespace engine
