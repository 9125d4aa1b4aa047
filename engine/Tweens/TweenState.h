#pragma once
#include <memory>

#include "engine/Scene/Ref.h"
#include "engine/Tweens/TweenSystem.h"

namespace engine::detail {

// The timing shared by every kind of tween: delay, loops, easing, callbacks
// and the target's liveness. Kinds supply how to read and set their values.
class TweenState {
 public:
  TweenState(TweenDef def, const LifeToken& target);
  virtual ~TweenState() = default;
  TweenState(const TweenState&) = delete;
  TweenState& operator=(const TweenState&) = delete;

  void Advance(double seconds);
  void Kill(Completion completion);
  bool Finished() const { return finished_; }
  bool Paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  Clock GetClock() const { return def_.clock; }
  bool TargetAlive() const { return alive_ && *alive_; }
  bool TargetIs(const bool* aliveFlag) const { return alive_.get() == aliveFlag; }

 protected:
  // Reads the start values, once the delay is over.
  virtual void Begin() = 0;
  // Sets the target at eased progress: 0 is the start value, 1 the end value.
  virtual void Apply(float progress) = 0;

 private:
  void Start();
  void ApplyPlay(double play, float playProgress);
  double LastPlay() const;
  void Finish(bool completed);

  TweenDef def_;
  std::shared_ptr<bool> alive_;
  double elapsed_ = 0.0;
  bool started_ = false;
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace engine::detail
