#pragma once
#include <cstdint>
#include <random>

#include "engine/Core/Math.h"

namespace engine {
class HeadlessDriver;
}

namespace game {

enum class BotMode {
  Safe,    // throws only when the gap under the spawn point will be free when the knife arrives
  Random,  // throws at random moments
};

struct BotDef {
  BotMode mode = BotMode::Safe;
  float marginDegrees = 9.f;  // clearance wanted on each side of the knife's path (Safe)
  float tapChance = 0.08f;    // chance of a tap in each frame (Random)
  std::uint32_t seed = 1;
  engine::Vec2 tapPosition{540.f, 1400.f};
};

// A player for the headless driver: it looks at the play scene before each
// frame, taps or not, and steps one frame.
class BotPlayer {
 public:
  explicit BotPlayer(engine::HeadlessDriver& driver, BotDef def = {});

  void Step();
  int Taps() const { return taps_; }
  // Whether a thrown knife leaving now would find the bottom of the wheel free.
  bool PathIsFree() const;

 private:
  bool WantsToTap();
  engine::HeadlessDriver& driver_;
  BotDef def_;
  std::mt19937 random_;
  int taps_ = 0;
};

}  // namespace game
