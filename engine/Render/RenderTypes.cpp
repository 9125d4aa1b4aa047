/*
 * Turns JSON values into a Color or a Flip, or throws std::runtime_error with the rejected value
 * dumped into the message. Neither reader falls back to a default, so callers must be ready for
 * the exception.
 */
#include "Render/RenderTypes.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {
namespace {

// Returns -1 for a non-hex character, which ReadColor tests before it combines two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color ReadColor(const nlohmann::json& value) {
  if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    for (auto& v : value) {
      if (!v.is_number()) throw std::runtime_error("a colour array holds numbers from 0 to 1: " + value.dump());
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.f};
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() == 7 || text.size() == 9) {
      if (text[0] == '#') {
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        bool ok = true;
        // Walks the digit pairs after the '#': "#ff8000" gives i = 0, 2, 4 and bytes 255, 128, 0,
        // while alpha keeps its preset 255.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
          int hi = HexDigit(text[i + 1]), lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
          if (hi < 0 || lo < 0) ok = false;
          else bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        if (ok) return Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
      }
    }
  }
  throw std::runtime_error("not a colour (use [r,g,b,a] or \"#rrggbbaa\"): " + value.dump());
}

// Matching is exact and case-sensitive, so "yx" or "X" throws.
Flip ReadFlip(const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "none") return Flip::None;
    if (text == "x") return Flip::X;
    if (text == "y") return Flip::Y;
    if (text == "xy") return Flip::XY;
  }
  throw std::runtime_error("not a flip (use \"none\", \"x\", \"y\" or \"xy\"): " + value.dump());
}

}  // namespace engine
