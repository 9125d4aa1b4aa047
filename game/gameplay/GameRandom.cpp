#include "game/gameplay/GameRandom.h"

#include <random>

#include "engine/App/PerEngine.h"
#include "engine/Core/Settings.h"

namespace game {
namespace {

// Each engine starts from the same unseeded state; the game seeds it when it is installed.
engine::PerEngine<std::mt19937> source{std::mt19937{std::random_device{}()}};

std::mt19937& Engine() { return *source; }

}  // namespace

void GameRandom::Seed(std::uint32_t seed) { Engine().seed(seed); }

void GameRandom::SeedFromSettings() {
  auto seed = engine::Settings::Current().Get<std::int64_t>("randomSeed", 0);
  Seed(seed != 0 ? static_cast<std::uint32_t>(seed) : std::random_device{}());
}

float GameRandom::Range(float min, float max) {
  // 2^24 - 1 steps reach both ends, which the stage and apple rules rely on.
  constexpr std::uint32_t steps = (1u << 24) - 1u;
  std::uniform_int_distribution<std::uint32_t> draw(0, steps);
  float t = static_cast<float>(draw(Engine())) / static_cast<float>(steps);
  return min + (max - min) * t;
}

int GameRandom::RangeInclusive(int min, int max) {
  if (max < min) return min;
  std::uniform_int_distribution<int> draw(min, max);
  return draw(Engine());
}

std::uint32_t GameRandom::NextSeed() { return Engine()(); }

}  // namespace game
