#pragma once
#include "data/generator/Canvas.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace assets {

// Reads one entry of a design table; a missing key takes the given fallback,
// a malformed one throws std::runtime_error naming the entry and the key.
class Params {
 public:
  explicit Params(const nlohmann::json& entry) : entry_(entry) {}

  std::string Name() const { return Text("name", ""); }
  bool Has(const char* key) const { return entry_.contains(key); }
  std::string Text(const char* key, const std::string& fallback) const;
  float Number(const char* key, float fallback) const;
  int Integer(const char* key, int fallback) const { return int(Number(key, float(fallback))); }
  Color Colour(const char* key, Color fallback) const;
  std::vector<Color> Colours(const char* key) const;
  std::vector<float> Numbers(const char* key) const;
  // A two-number array such as "size" or "pivot".
  Vec2 Pair(const char* key, Vec2 fallback) const;
  const nlohmann::json& Raw() const { return entry_; }

 private:
  [[noreturn]] void Fail(const char* key, const char* why) const;
  const nlohmann::json& entry_;
};

// "#rrggbb" or "#rrggbbaa".
Color ParseColour(const std::string& text);

// Expands entries that carry "variants": each variant is the entry with the
// variant's keys laid over it and "_" plus its "suffix" appended to the name.
std::vector<nlohmann::json> ExpandVariants(const nlohmann::json& entries);

}  // namespace assets
