#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/gameplay/Bosses.h"

namespace game {

// The stage and boss tables, designer data in one file: named curves,
// rotation patterns and layouts, then one entry per normal stage wheel
// ("circlePrefabs") and per boss ("BossPrefabs"), each naming a wheel kind
// (a template), a pattern, a layout set and its knife count. Loading makes
// one wheel template per entry ("Wheel01", ..., "BossWheel01", ...).
struct StageTable {
  // The rule for stages past 50 draws from entries 11 to the next-to-last one.
  static constexpr std::size_t MinimumNormalWheels = 49;

  std::vector<std::string> circlePrefabs;
  std::vector<Bosses> BossPrefabs;

  // Reads and expands a table file once per path; throws std::runtime_error
  // naming the file and the entry when the table cannot be used.
  static const StageTable& Load(const std::filesystem::path& file);
  static StageTable Expand(const nlohmann::json& table, const std::string& source);
};

}  // namespace game
