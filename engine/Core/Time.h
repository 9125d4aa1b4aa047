#pragma once
#include <cstdint>

namespace engine {

// Frame time as gameplay sees it. The frame loop advances it; everything reads it.
namespace detail {
struct TimeState {
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0.0;
  double unscaledTime = 0.0;
  float timeScale = 1.f;
  std::uint64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  int targetFrameRate = 60;
  float maximumDeltaTime = 0.25f;
};
}  // namespace detail

class Engine;

// The state lives in the current Engine; outside an engine's life the
// accessors read and write an idle clock that each engine's end resets.
class Time {
 public:
  static float DeltaTime() { return state->deltaTime; }
  static float UnscaledDeltaTime() { return state->unscaledDeltaTime; }
  static double TimeSinceStart() { return state->time; }
  static double UnscaledTimeSinceStart() { return state->unscaledTime; }
  static float TimeScale() { return state->timeScale; }
  static void SetTimeScale(float scale) { state->timeScale = scale < 0.f ? 0.f : scale; }
  static std::uint64_t FrameCount() { return state->frameCount; }
  static float FixedDeltaTime() { return state->fixedDeltaTime; }
  static void SetFixedDeltaTime(float step) { state->fixedDeltaTime = step; }
  static int TargetFrameRate() { return state->targetFrameRate; }
  static void SetTargetFrameRate(int fps) { state->targetFrameRate = fps; }
  // The longest step one frame may take; a longer stall is cut to this.
  static float MaximumDeltaTime() { return state->maximumDeltaTime; }
  static void SetMaximumDeltaTime(float seconds) { state->maximumDeltaTime = seconds; }

  // Called once per frame by the loop with the real elapsed seconds.
  static void Advance(float unscaledSeconds);

 private:
  friend class Engine;
  // A pointer, so that the hot accessors cost one load more than a plain static.
  static void Bind(detail::TimeState* owned);
  static inline detail::TimeState idle{};
  static inline detail::TimeState* state = &idle;
};

}  // namespace engine
