/*
 * Reads typed values out of one JSON table entry and expands variant entries into separate ones.
 * Each getter first tests whether the key exists, then its type, and reports a wrong type through
 * Fail, which throws. Params holds a reference to the entry, so the JSON must outlive it.
 */
#include "data/generator/Params.h"

#include <stdexcept>

#include "engine/Core/ColorText.h"

namespace assets {

void Params::Fail(const char* key, const char* why) const {
  throw std::runtime_error("entry '" + entry_.value("name", std::string("?")) + "', key '" + key + "': " + why);
}

std::string Params::Text(const char* key, const std::string& fallback) const {
  if (!entry_.contains(key)) return fallback;
  if (!entry_[key].is_string()) Fail(key, "expected text");
  return entry_[key].get<std::string>();
}

float Params::Number(const char* key, float fallback) const {
  if (!entry_.contains(key)) return fallback;
  if (!entry_[key].is_number()) Fail(key, "expected a number");
  return entry_[key].get<float>();
}

Color ParseColour(const std::string& text) {
  if (auto colour = engine::ParseHexColor(text)) return *colour;
  throw std::runtime_error("bad colour '" + text + "'");
}

Color Params::Colour(const char* key, Color fallback) const {
  if (!entry_.contains(key)) return fallback;
  if (!entry_[key].is_string()) Fail(key, "expected a colour text");
  // ParseColour knows only the text, so its error is replaced by one naming the entry and key.
  // Fail never returns, so no value is needed after it.
  try {
    return ParseColour(entry_[key].get<std::string>());
  } catch (const std::exception&) {
    Fail(key, "expected #rrggbb or #rrggbbaa");
  }
}

std::vector<Color> Params::Colours(const char* key) const {
  std::vector<Color> out;
  // A missing key and an empty list look the same to the caller.
  if (!entry_.contains(key)) return out;
  if (!entry_[key].is_array()) Fail(key, "expected a list of colours");
  for (const auto& c : entry_[key]) {
    if (!c.is_string()) Fail(key, "expected a list of colours");
    out.push_back(ParseColour(c.get<std::string>()));
  }
  return out;
}

std::vector<float> Params::Numbers(const char* key) const {
  std::vector<float> out;
  if (!entry_.contains(key)) return out;
  if (!entry_[key].is_array()) Fail(key, "expected a list of numbers");
  for (const auto& n : entry_[key]) {
    if (!n.is_number()) Fail(key, "expected a list of numbers");
    out.push_back(n.get<float>());
  }
  return out;
}

Vec2 Params::Pair(const char* key, Vec2 fallback) const {
  // Tested before Numbers, whose empty result for a missing key would fail the size check.
  if (!entry_.contains(key)) return fallback;
  std::vector<float> v = Numbers(key);
  if (v.size() != 2) Fail(key, "expected two numbers");
  return {v[0], v[1]};
}

std::vector<nlohmann::json> ExpandVariants(const nlohmann::json& entries) {
  std::vector<nlohmann::json> out;
  for (const auto& entry : entries) {
    if (!entry.contains("variants")) {
      out.push_back(entry);
      continue;
    }
    // An empty variants list yields no entry at all.
    for (const auto& variant : entry["variants"]) {
      nlohmann::json merged = entry;
      merged.erase("variants");
      for (auto it = variant.begin(); it != variant.end(); ++it)
        if (it.key() != "suffix") merged[it.key()] = it.value();
      // Set after the overlay, so a variant's own "name" has no effect: "knife" with suffix "red"
      // becomes "knife_red", and without a suffix "knife_".
      merged["name"] = entry.value("name", std::string()) + "_" + variant.value("suffix", std::string());
      out.push_back(std::move(merged));
    }
  }
  return out;
}

}  // namespace assets
