#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/App/Engine.h"
#include "engine/Scene/Ref.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tasks/Task.h"
#include "engine/Tweens/Curve.h"
#include "engine/Tweens/Ease.h"

namespace engine {

enum class LoopType {
  Restart,      // each play starts again from the start value
  Yoyo,         // every second play runs backwards
  Incremental,  // each play continues from where the last ended
};

// Whether a stopped tween jumps to its end (and calls onComplete) or stays put.
enum class Completion { Skip, Complete };

// Options of a tween; call sites name only what differs.
struct TweenDef {
  float duration = 1.f;  // seconds of one play
  float delay = 0.f;     // seconds before the first play; the start value is read when it ends
  Ease ease = Ease::OutQuad;
  std::optional<Curve> curve{};  // a designer curve; replaces `ease` when set
  int loops = 1;               // plays in all; -1 plays for ever
  LoopType loopType = LoopType::Restart;
  Clock clock = Clock::Game;  // Clock::Real ignores the time scale
  std::function<void()> onStart{};   // once, when the delay is over
  std::function<void()> onUpdate{};  // after each frame's new value is set
  std::function<void()> onComplete{};  // after the last play, or on Kill(Completion::Complete)
};

namespace detail {
class TweenState;
}

// A weak handle to a running tween; every call is harmless once the tween has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  // Running or paused; false once completed, killed, or its target is gone.
  bool IsActive() const;
  bool IsPaused() const;
  void Pause();
  void Play();
  void Kill(Completion completion = Completion::Skip);
  // Resumes the awaiting task once the tween has ended in any way, on the
  // next scheduler pass after it ended.
  Task<void> AwaitCompletion() const;

 private:
  std::weak_ptr<detail::TweenState> state_;
};

// Advances every tween once per frame, after Update and task resumption, on
// the scaled or unscaled frame time. The program adds it to the Engine.
class TweenSystem : public FrameSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The system of the running engine, or null when none was added.
  static TweenSystem* Current();

  TweenHandle Add(std::shared_ptr<detail::TweenState> tween);
  // Stops every tween whose target is `target`.
  void KillAll(const LifeToken& target, Completion completion);
  std::size_t ActiveCount() const;

  // Advances by the given scaled and unscaled seconds; PostUpdate passes the frame's.
  void Tick(float deltaTime, float unscaledDeltaTime);

  void PostUpdate() override;
  void Shutdown() override;

 private:
  std::vector<std::shared_ptr<detail::TweenState>> tweens_;
  bool ticking_ = false;
};

}  // namespace engine
