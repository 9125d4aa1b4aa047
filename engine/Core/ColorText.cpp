/*
 * Turns colour text and JSON colour values into Color. ReadColor hands strings to ParseHexColor,
 * which answers with nothing on bad input; ReadColor turns that into an exception quoting the
 * value.
 */
#include "engine/Core/ColorText.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the six-digit form is opaque.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  // One round per pair of digits: three for 7 characters, four for 9. "#ff8000" gives 255, 128, 0
  // and keeps alpha 255.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color ReadColor(const nlohmann::json& value) {
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    for (auto& v : value) {
      if (!v.is_number()) throw std::runtime_error("a colour array holds numbers from 0 to 1: " + value.dump());
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.f};
  }
  if (value.is_string()) {
    // A malformed string falls through to the throw below.
    if (auto color = ParseHexColor(value.get_ref<const std::string&>())) return *color;
  }
  throw std::runtime_error("not a colour (use [r,g,b,a] or \"#rrggbbaa\"): " + value.dump());
}

}  // namespace engine
