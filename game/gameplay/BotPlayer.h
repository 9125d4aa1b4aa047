#pragma once
#include <cstdint>
#include <functional>
#include <random>

#include "engine/Core/Math.h"

namespace engine {
class HeadlessDriver;
class WindowDriver;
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

// A scripted player: it looks at the play scene before each frame and taps
// or not. On the headless driver it also steps the frames; in the window it
// plays the frames that the window runs, so that a person can watch.
class BotPlayer {
 public:
  explicit BotPlayer(engine::HeadlessDriver& driver, BotDef def = {});
  explicit BotPlayer(engine::WindowDriver& driver, BotDef def = {});

  // Taps or not, for the frame about to run (give it to WindowDriver::Run).
  void BeforeFrame();
  // BeforeFrame, then one frame (1/60 s in the window, without waiting).
  void Step();
  int Taps() const { return taps_; }
  // Whether a thrown knife leaving now would find the bottom of the wheel free.
  bool PathIsFree() const;

 private:
  bool WantsToTap();
  std::function<void(engine::Vec2)> tap_;
  std::function<void()> step_;
  BotDef def_;
  std::mt19937 random_;
  int taps_ = 0;
};

}  // namespace game
