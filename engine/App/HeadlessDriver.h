#pragma once
#include <functional>
#include <memory>

#include "engine/App/Engine.h"
#include "engine/App/Input.h"
#include "engine/Core/Math.h"

namespace engine {

struct HeadlessDef {
  float frameSeconds = 1.f / 60.f;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

// Runs the frame loop with a fixed delta and no window. Tests and benchmarks
// use it; the windowed program runs the same Engine with real time.
class HeadlessDriver {
 public:
  explicit HeadlessDriver(HeadlessDef def = {});
  ~HeadlessDriver();

  Engine& GetEngine() { return *engine_; }
  float FrameSeconds() const { return def_.frameSeconds; }

  void Step(int frames = 1);
  // Steps whole frames until `seconds` of real time have passed.
  void RunFor(double seconds);
  // Steps until the condition holds; false if `maxSeconds` ran out first.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds);

  // A tap: pressed in the next frame, released in the one after.
  void Tap(Vec2 screenPosition);
  void PressBack();

 private:
  HeadlessDef def_;
  std::unique_ptr<Engine> engine_;
  bool releasePending_ = false;
  bool backReleasePending_ = false;
  Vec2 tapPosition_{};
};

}  // namespace engine
