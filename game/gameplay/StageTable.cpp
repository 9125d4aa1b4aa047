/*
 * Turns the designer's stage table into wheel templates that the game can spawn by name. Load
 * reads a file and caches its result per path; Expand walks the normal wheels and then the bosses,
 * and ExpandEntry builds one template description for each. Named curves, rotations and layouts
 * are replaced by their contents along the way. Any bad entry throws a TableError naming its place
 * in the file, and because templates are registered after the last entry has passed, a failing
 * table registers none.
 */
#include "game/gameplay/StageTable.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Scene/Templates.h"
#include "game/gameplay/Circle.h"

namespace game {
namespace {

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The contains check has to come first, since operator[] on a const json object must not be given
// a missing key. The result points into the table, so it lives only as long as the table does.
const nlohmann::json& Section(const nlohmann::json& table, const char* key, const std::string& source) {
  if (!table.contains(key) || !table[key].is_object()) throw TableError(source + ": needs an object \"" + key + "\"");
  return table[key];
}

// Searches the children at every depth, but not the name of the description passed in, so a
// wheel's own name doesn't count as a marker.
bool HasChildNamed(const nlohmann::json& description, const std::string& name) {
  for (auto& child : description.value("children", nlohmann::json::array())) {
    if (child.value("name", std::string()) == name || HasChildNamed(child, name)) return true;
  }
  return false;
}

// One entry becomes a copy of its wheel kind with the Circle's data filled in.
nlohmann::json ExpandEntry(const nlohmann::json& entry, const std::string& name, const nlohmann::json& table,
                           const std::string& where) {
  auto text = [&](const char* key) {
    if (!entry.contains(key) || !entry[key].is_string()) throw TableError(where + ": needs a text \"" + key + "\"");
    return entry[key].get<std::string>();
  };
  // The kind is looked up before anything is copied. The description taken next is this entry's
  // own copy, so several entries can share one wheel kind and still differ in name, knife count
  // and pattern.
  const std::string wheel = text("wheel");
  if (!engine::Templates::Has(wheel)) throw TableError(where + ": no wheel template '" + wheel + "'");
  nlohmann::json description = engine::Templates::Description(wheel);
  description["name"] = name;

  const auto& curves = Section(table, "curves", where);
  const auto& rotations = Section(table, "rotations", where);
  const auto& layouts = Section(table, "layouts", where);
  const std::string rotation = text("rotation");
  if (!rotations.contains(rotation)) throw TableError(where + ": no rotation pattern '" + rotation + "'");
  const std::string layoutSet = text("layouts");
  if (!layouts.contains(layoutSet)) throw TableError(where + ": no layout set '" + layoutSet + "'");
  // The order of the tests matters: get<int>() runs only once the value is known to exist and to
  // be a whole number.
  if (!entry.contains("totalKnife") || !entry["totalKnife"].is_number_integer() || entry["totalKnife"].get<int>() < 1)
    throw TableError(where + ": totalKnife must be a whole number of at least 1");

  nlohmann::json steps = nlohmann::json::array();
  // Each step is copied, because a curve name is overwritten with the curve itself and other
  // entries may use the same rotation pattern. A curve that isn't a string is kept as written.
  for (auto step : rotations[rotation]) {
    if (step.contains("curve") && step["curve"].is_string()) {
      auto curveName = step["curve"].get<std::string>();
      if (!curves.contains(curveName)) throw TableError(where + ": no curve '" + curveName + "'");
      step["curve"] = curves[curveName];
    }
    steps.push_back(std::move(step));
  }

  // If the template has several Circle components, the last one is filled in.
  nlohmann::json* circle = nullptr;
  for (auto& component : description["components"]) {
    if (component.value("type", std::string()) == "Circle") circle = &component;
  }
  if (!circle) throw TableError(where + ": wheel template '" + wheel + "' has no Circle");
  (*circle)["totalKnife"] = entry["totalKnife"];
  (*circle)["RandomRotation"] = steps;
  (*circle)["RandomLevels"] = layouts[layoutSet];
  if (!(*circle)["RandomLevels"].is_array() || (*circle)["RandomLevels"].empty())
    throw TableError(where + ": layout set '" + layoutSet + "' needs at least one layout");

  // Reads the fields now, so a bad value is reported at load time with its entry.
  Circle probe;
  try {
    probe.LoadFields(*circle);
  } catch (const std::exception& e) {
    throw TableError(where + ": " + e.what());
  }
  // The probe has parsed the layouts by now, so the marker names are checked as the Circle read
  // them. Each apple and knife marker must exist somewhere below the wheel.
  for (auto& layout : probe.RandomLevels) {
    for (const auto* markers : {&layout.ApplePosition, &layout.KnifePosition}) {
      for (auto& marker : *markers) {
        if (!HasChildNamed(description, marker))
          throw TableError(where + ": wheel template '" + wheel + "' has no marker '" + marker + "'");
      }
    }
  }
  return description;
}

// Pads to two digits and never cuts: 7 gives "07", 12 gives "12" and 100 gives "100".
std::string Numbered(const char* prefix, std::size_t n) {
  std::string digits = std::to_string(n);
  return prefix + std::string(digits.size() < 2 ? 2 - digits.size() : 0, '0') + digits;
}

}  // namespace

StageTable StageTable::Expand(const nlohmann::json& table, const std::string& source) {
  StageTable result;
  std::vector<nlohmann::json> made;
  const auto& normal = table.value("circlePrefabs", nlohmann::json::array());
  if (normal.size() < MinimumNormalWheels)
    throw TableError(source + ": circlePrefabs needs at least " + std::to_string(MinimumNormalWheels) +
                     " wheels, has " + std::to_string(normal.size()));
  // Names count from 1 while error places count from 0: the second normal wheel becomes "Wheel02"
  // but is reported as circlePrefabs[1].
  for (std::size_t i = 0; i < normal.size(); ++i) {
    auto name = Numbered("Wheel", i + 1);
    made.push_back(ExpandEntry(normal[i], name, table, source + " circlePrefabs[" + std::to_string(i) + "]"));
    result.circlePrefabs.push_back(name);
  }
  const auto& bosses = table.value("BossPrefabs", nlohmann::json::array());
  if (bosses.empty()) throw TableError(source + ": BossPrefabs needs at least one boss");
  for (std::size_t i = 0; i < bosses.size(); ++i) {
    auto where = source + " BossPrefabs[" + std::to_string(i) + "]";
    if (!bosses[i].contains("Bossname") || !bosses[i]["Bossname"].is_string())
      throw TableError(where + ": needs a text \"Bossname\"");
    auto name = Numbered("BossWheel", i + 1);
    made.push_back(ExpandEntry(bosses[i], name, table, where));
    result.BossPrefabs.push_back({bosses[i]["Bossname"].get<std::string>(), name});
  }
  // Registered only once the whole table is good.
  for (auto& description : made) engine::Templates::Add(description);
  return result;
}

const StageTable& StageTable::Load(const std::filesystem::path& file) {
  static std::map<std::string, StageTable> loaded;
  const auto key = file.lexically_normal().string();
  // The cache is static and can outlast the registered templates, so a hit also needs the first
  // wheel's template to exist; otherwise the file is read and expanded again. Calling front() is
  // valid because Expand rejects tables with too few wheels.
  if (auto it = loaded.find(key); it != loaded.end() && engine::Templates::Has(it->second.circlePrefabs.front()))
    return it->second;
  auto table = engine::ReadJsonFile(file);
  // The right side of the assignment is evaluated first, so when Expand throws, no empty entry is
  // left in the cache.
  return loaded[key] = Expand(table, file.filename().string());
}

}  // namespace game
