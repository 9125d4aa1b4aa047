#pragma once
#include <string>

namespace game {

// One boss stage: the name on the stage label and the wheel template.
struct Bosses {
  std::string Bossname;
  std::string BossPrefab;
};

}  // namespace game
