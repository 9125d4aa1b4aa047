/*
 * Reads typed values out of a JSON object. A missing key gives the fallback, while a present value
 * of the wrong type, null included, ends in Bad, which throws with the key, the expected form and
 * the value found. ParseColor reports failure through its flag instead, and ReadColor turns that
 * into the same exception.
 */
#include "UI/UiJson.h"

#include <cctype>
#include <stdexcept>

namespace engine::detail {
namespace {

// Being noreturn lets ReadColor end in a call to it without returning a value.
[[noreturn]] void Bad(const char* key, const char* expected, const nlohmann::json& value) {
  throw std::runtime_error(std::string("field '") + key + "': expected " + expected + ", got " + value.dump());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Color ParseColor(const std::string& text, bool* ok) {
  *ok = false;
  if (text.size() != 7 && text.size() != 9) return {};
  if (text[0] != '#') return {};
  // Alpha starts at 255, so the seven-character form comes out opaque.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  // Runs three times for 7 characters and four times for 9. "#FF8000" gives 255, 128, 0 and keeps
  // alpha 255.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]);
    int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return {};
    bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  *ok = true;
  return Color::FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Vec2 ReadVec2(const nlohmann::json& fields, const char* key, Vec2 fallback) {
  if (!fields.contains(key)) return fallback;
  const auto& v = fields[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Bad(key, "[x, y]", v);
  return {v[0].get<float>(), v[1].get<float>()};
}

Color ReadColor(const nlohmann::json& fields, const char* key, Color fallback) {
  if (!fields.contains(key)) return fallback;
  const auto& v = fields[key];
  if (v.is_string()) {
    bool ok = false;
    Color c = ParseColor(v.get<std::string>(), &ok);
    if (!ok) Bad(key, "\"#RRGGBB\" or \"#RRGGBBAA\"", v);
    return c;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    for (auto& part : v) {
      if (!part.is_number()) Bad(key, "[r, g, b, a]", v);
    }
    // Array components are used as given, with alpha 1 when only three are present.
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.f};
  }
  Bad(key, "a colour", v);
}

float ReadFloat(const nlohmann::json& fields, const char* key, float fallback) {
  if (!fields.contains(key)) return fallback;
  if (!fields[key].is_number()) Bad(key, "a number", fields[key]);
  return fields[key].get<float>();
}

int ReadInt(const nlohmann::json& fields, const char* key, int fallback) {
  if (!fields.contains(key)) return fallback;
  // A number written as 3.0 is a float in JSON and is refused here, while ReadFloat accepts both 3
  // and 3.0.
  if (!fields[key].is_number_integer()) Bad(key, "an integer", fields[key]);
  return fields[key].get<int>();
}

bool ReadBool(const nlohmann::json& fields, const char* key, bool fallback) {
  if (!fields.contains(key)) return fallback;
  if (!fields[key].is_boolean()) Bad(key, "true or false", fields[key]);
  return fields[key].get<bool>();
}

std::string ReadString(const nlohmann::json& fields, const char* key, const std::string& fallback) {
  if (!fields.contains(key)) return fallback;
  if (!fields[key].is_string()) Bad(key, "a text", fields[key]);
  return fields[key].get<std::string>();
}

}  // namespace engine::detail
