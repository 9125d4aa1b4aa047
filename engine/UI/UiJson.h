#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "Core/Math.h"

namespace engine::detail {

// Designer fields of the UI components: [x, y] vectors, colours as
// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1. Malformed values throw
// std::runtime_error naming the field.
Vec2 ReadVec2(const nlohmann::json& fields, const char* key, Vec2 fallback);
Color ReadColor(const nlohmann::json& fields, const char* key, Color fallback);
Color ParseColor(const std::string& text, bool* ok);
float ReadFloat(const nlohmann::json& fields, const char* key, float fallback);
int ReadInt(const nlohmann::json& fields, const char* key, int fallback);
bool ReadBool(const nlohmann::json& fields, const char* key, bool fallback);
std::string ReadString(const nlohmann::json& fields, const char* key, const std::string& fallback);

// Reads a named enum value from a table of {name, value} pairs.
template <class E, std::size_t N>
E ReadEnum(const nlohmann::json& fields, const char* key, E fallback, const std::pair<const char*, E> (&names)[N]) {
  if (!fields.contains(key)) return fallback;
  const auto& value = fields[key];
  if (value.is_string()) {
    for (auto& [name, e] : names) {
      if (value.get<std::string>() == name) return e;
    }
  }
  std::string allowed;
  for (auto& [name, e] : names) allowed += std::string(allowed.empty() ? "" : ", ") + name;
  throw std::runtime_error(std::string("field '") + key + "': expected one of " + allowed + ", got " + value.dump());
}

}  // namespace engine::detail
