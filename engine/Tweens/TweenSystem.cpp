/*
 * Owns the running tweens and steps them once per Tick. Each step goes through
 * TweenState::Advance, which waits out the delay, calls Start once, turns elapsed time into a play
 * number and a fraction, and lets ApplyPlay hand the eased progress to the kind's Apply. Finished
 * tweens stay in the list until the end of a Tick erases them. Handles hold only weak pointers, so
 * they do not prolong a tween's life, and a target's death is noticed through the shared flag in
 * `alive_`.
 */
#include "engine/Tweens/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Tweens/TweenState.h"

namespace engine {
namespace {

TweenSystem* current = nullptr;

// Frame times are summed in double from float steps; this absorbs the rounding
// so that a tween ends on the frame that reaches its duration.
constexpr double TimeEpsilon = 1e-6;

// A throwing callback must not leave the tween list half advanced.
void Call(const std::function<void()>& callback, const char* which) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& e) {
    ReportProgrammerError(std::string("tween ") + which + " callback threw: " + e.what());
  } catch (...) {
    ReportProgrammerError(std::string("tween ") + which + " callback threw");
  }
}

}  // namespace

namespace detail {

TweenState::TweenState(TweenDef def, const LifeToken& target) : def_(std::move(def)), alive_(target.Watch().lock()) {
  if (def_.loops == 0 || def_.loops < -1) {
    ReportProgrammerError("tween loops must be -1 (endless) or at least 1; playing once");
    def_.loops = 1;
  }
  // Written as a negated comparison so that NaN is caught as well.
  if (!(def_.duration >= 0.f)) {
    ReportProgrammerError("tween duration must not be negative");
    def_.duration = 0.f;
  }
  if (!(def_.delay >= 0.f)) def_.delay = 0.f;
  // An empty curve evaluates to 0 everywhere and would hold the target at its start value;
  // dropping it falls back to `ease`.
  if (def_.curve && def_.curve->Empty()) def_.curve.reset();
}

void TweenState::Start() {
  // Set before the callback, so a Kill(Completion::Complete) made from onStart does not start the
  // tween a second time.
  started_ = true;
  Begin();
  Call(def_.onStart, "onStart");
}

// Zero-based number of the play to end on: 2 for three loops. An endless tween ends on the play it
// is in, so 2.5 s into plays of 1 s gives 2.
double TweenState::LastPlay() const {
  if (def_.loops > 0) return def_.loops - 1;
  if (def_.duration <= 0.f) return 0.0;
  return std::floor(std::max(0.0, elapsed_ - def_.delay) / def_.duration);
}

void TweenState::ApplyPlay(double play, float playProgress) {
  // Odd plays run backwards, so a Yoyo tween with two loops ends on play 1 at t = 0, back at its
  // start value.
  const bool backwards = def_.loopType == LoopType::Yoyo && std::fmod(play, 2.0) >= 1.0;
  const float t = backwards ? 1.f - playProgress : playProgress;
  float eased;
  if (def_.curve) {
    const Curve& curve = *def_.curve;
    eased = curve.Evaluate(curve.StartTime() + t * (curve.EndTime() - curve.StartTime()));
  } else {
    eased = EaseValue(def_.ease, t);
  }
  // Each finished play adds one whole start-to-end distance: play 2 at eased 0.25 applies 2.25.
  const float offset = def_.loopType == LoopType::Incremental ? static_cast<float>(play) : 0.f;
  Apply(eased + offset);
}

void TweenState::Advance(double seconds) {
  if (finished_) return;
  // Comes before the pause check, so a paused tween still ends when its target is gone.
  if (!TargetAlive()) return Finish(false);
  if (paused_) return;
  elapsed_ += seconds;
  if (elapsed_ + TimeEpsilon < def_.delay) return;
  if (!started_) {
    Start();
    // onStart may have killed the tween or destroyed its target.
    if (finished_) return;
    if (!TargetAlive()) return Finish(false);
  }
  // Time beyond the delay counts towards the first play: a delay of 0.5 s and 0.6 s elapsed give
  // 0.1. The clamp covers a start that TimeEpsilon let through slightly early.
  const double progress = std::max(0.0, elapsed_ - def_.delay);
  const double duration = def_.duration;
  const bool done = duration <= 0.0 || (def_.loops > 0 && progress + TimeEpsilon >= duration * def_.loops);
  if (done) {
    ApplyPlay(LastPlay(), 1.f);
  } else {
    const double play = std::floor(progress / duration);
    // With a duration of 1 s, progress 2.25 is play 2 at fraction 0.25.
    ApplyPlay(play, static_cast<float>((progress - play * duration) / duration));
  }
  Call(def_.onUpdate, "onUpdate");
  // If onUpdate destroyed the target, the tween finishes without onComplete.
  if (done && !finished_) Finish(TargetAlive());
}

void TweenState::Kill(Completion completion) {
  if (finished_) return;
  if (completion == Completion::Skip || !TargetAlive()) return Finish(false);
  // Completing during the delay still reads the start values and calls onStart before the jump to
  // the end.
  if (!started_) {
    Start();
    if (finished_) return;
    if (!TargetAlive()) return Finish(false);
  }
  ApplyPlay(LastPlay(), 1.f);
  Finish(true);
}

void TweenState::Finish(bool completed) {
  // Set before onComplete runs, so a Kill from inside that callback returns at once.
  finished_ = true;
  if (completed) Call(def_.onComplete, "onComplete");
  // Let go of whatever the callbacks hold as soon as they cannot run again.
  def_.onStart = nullptr;
  def_.onUpdate = nullptr;
  def_.onComplete = nullptr;
}

}  // namespace detail

bool TweenHandle::IsActive() const {
  auto state = state_.lock();
  return state && !state->Finished() && state->TargetAlive();
}

bool TweenHandle::IsPaused() const {
  auto state = state_.lock();
  // IsActive is false for an expired handle, which keeps `state` from being dereferenced when
  // null.
  return IsActive() && state->Paused();
}

void TweenHandle::Pause() {
  if (auto state = state_.lock()) state->SetPaused(true);
}

void TweenHandle::Play() {
  if (auto state = state_.lock()) state->SetPaused(false);
}

void TweenHandle::Kill(Completion completion) {
  if (auto state = state_.lock()) state->Kill(completion);
}

Task<void> TweenHandle::AwaitCompletion() const {
  // Ended covers a target destroyed since the last tween pass.
  auto ended = [state = state_] {
    auto tween = state.lock();
    return !tween || tween->Finished() || !tween->TargetAlive();
  };
  if (ended()) co_return;
  Scheduler::Wait wait;
  wait.ready = std::move(ended);
  // Named, not a temporary inside co_await, which g++ 12 mishandles.
  detail::WaitAwaiter awaiter{std::move(wait)};
  co_await awaiter;
}

TweenSystem::TweenSystem() {
  if (current) ReportProgrammerError("a second TweenSystem was created while one exists");
  current = this;
}

TweenSystem::~TweenSystem() {
  Shutdown();
  if (current == this) current = nullptr;
}

TweenSystem* TweenSystem::Current() { return current; }

TweenHandle TweenSystem::Add(std::shared_ptr<detail::TweenState> tween) {
  TweenHandle handle(tween);
  tweens_.push_back(std::move(tween));
  return handle;
}

void TweenSystem::KillAll(const LifeToken& target, Completion completion) {
  const auto flag = target.Watch().lock();
  // Tweens added by onComplete callbacks during this call are left running.
  for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
    // Callbacks may call Add and reallocate the list, hence the index loop and the shared copy
    // held across Kill. Killed tweens stay in place until the next Tick erases them.
    auto tween = tweens_[i];
    if (tween->TargetIs(flag.get())) tween->Kill(completion);
  }
}

std::size_t TweenSystem::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->Finished(); }));
}

void TweenSystem::Tick(float deltaTime, float unscaledDeltaTime) {
  // A callback that calls Tick again would advance tweens twice and erase entries under the outer
  // loop.
  if (ticking_) return;
  ticking_ = true;
  // Tweens made by callbacks during this pass take their first step next frame.
  for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
    detail::TweenState* tween = tweens_[i].get();
    tween->Advance(tween->GetClock() == Clock::Real ? unscaledDeltaTime : deltaTime);
  }
  std::erase_if(tweens_, [](const auto& t) { return t->Finished(); });
  ticking_ = false;
}

void TweenSystem::PostUpdate() { Tick(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenSystem::Shutdown() {
  // Skip ends each tween without onComplete. A second call, such as the destructor's, finds an
  // empty list.
  auto tweens = std::move(tweens_);
  tweens_.clear();
  for (auto& tween : tweens) tween->Kill(Completion::Skip);
}

}  // namespace engine
