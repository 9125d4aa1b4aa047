#pragma once
#include <cstdint>

namespace game {

// The game's one random source. Seeded from the "randomSeed" setting when the
// game starts (absent or 0: a fresh seed each run), so tests replay exactly.
class GameRandom {
 public:
  static void Seed(std::uint32_t seed);
  // Seeds from the settings: "randomSeed", else from the system's entropy.
  static void SeedFromSettings();

  // A float from min to max, both ends possible.
  static float Range(float min, float max);
  // An integer from min to max, both ends included.
  static int RangeInclusive(int min, int max);
  // A float from 0 to 1, both ends possible.
  static float Value() { return Range(0.f, 1.f); }
  static std::uint32_t NextSeed();
};

}  // namespace game
