#include "engine/Tasks/Scheduler.h"

#include <algorithm>

#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace engine {

namespace detail {

CancellationToken& AmbientToken() {
  static CancellationToken token;
  return token;
}

void ReportUnobservedException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TaskCancelled&) {
    // Cancellation is the normal end of an owned routine.
  } catch (const std::exception& e) {
    Log::Error(std::string("Unobserved task exception: ") + e.what());
  } catch (...) {
    Log::Error("Unobserved task exception of unknown type");
  }
}

}  // namespace detail

double Scheduler::Now(Clock clock) {
  return clock == Clock::Game ? Time::TimeSinceStart() : Time::UnscaledTimeSinceStart();
}

std::uint64_t Scheduler::Add(Wait wait) {
  wait.id = nextId_++;
  // Timed waits and conditions resume from the next frame on; a signal
  // (condition with no time) may resume in the frame it was set.
  if (wait.notBeforeFrame == 0) wait.notBeforeFrame = Time::FrameCount() + (wait.ready && !wait.until ? 0 : 1);
  auto id = wait.id;
  incoming_.push_back(std::move(wait));
  return id;
}

void Scheduler::CancelCall(std::uint64_t id) {
  auto drop = [id](Wait& w) {
    if (w.id == id && !w.handle) w.call = nullptr;
  };
  std::for_each(waits_.begin(), waits_.end(), drop);
  std::for_each(incoming_.begin(), incoming_.end(), drop);
}

void Scheduler::Resume(Wait& wait, bool cancelled) {
  if (wait.handle) {
    if (cancelled && wait.cancelledFlag) *wait.cancelledFlag = true;
    detail::AmbientTokenScope scope(wait.token);
    wait.handle.resume();
  } else if (wait.call && !cancelled) {
    // A delayed call is plain code: tasks it starts belong to nobody.
    detail::AmbientTokenScope scope{CancellationToken{}};
    wait.call();
  }
}

void Scheduler::Tick() {
  if (ticking_) return;
  ticking_ = true;
  const auto frame = Time::FrameCount();
  // The clocks stand still within a tick: read them once, not once per wait.
  const double gameNow = Now(Clock::Game), realNow = Now(Clock::Real);
  // Waits added while resuming join the list for the next pass, so that a
  // signal set during this tick still resumes its waiter in this frame.
  for (int pass = 0; pass < 8 && (pass == 0 || !incoming_.empty()); ++pass) {
    std::move(incoming_.begin(), incoming_.end(), std::back_inserter(waits_));
    incoming_.clear();

    std::vector<Wait> due;
    auto isDue = [&](Wait& w) {
      if (!w.handle && !w.call) return true;  // a cancelled delayed call
      if (w.token.IsCancelled()) return true;
      if (frame < w.notBeforeFrame) return false;
      if (w.ready) return w.ready();
      return (w.clock == Clock::Game ? gameNow : realNow) + 1e-9 >= w.until;
    };
    auto split = std::stable_partition(waits_.begin(), waits_.end(), [&](Wait& w) { return !isDue(w); });
    std::move(split, waits_.end(), std::back_inserter(due));
    waits_.erase(split, waits_.end());
    for (auto& w : due) Resume(w, w.token.IsCancelled());
    if (incoming_.empty()) break;
  }
  ticking_ = false;
}

void Scheduler::Shutdown() {
  for (int pass = 0; pass < 64 && PendingCount() > 0; ++pass) {
    std::move(incoming_.begin(), incoming_.end(), std::back_inserter(waits_));
    incoming_.clear();
    auto all = std::move(waits_);
    waits_.clear();
    for (auto& w : all) {
      if (w.handle) Resume(w, true);
    }
  }
  waits_.clear();
  incoming_.clear();
}

namespace {
detail::WaitAwaiter Timed(double seconds, Clock clock) {
  Scheduler::Wait wait;
  wait.clock = clock;
  wait.until = Scheduler::Now(clock) + std::max(0.0, seconds);
  return detail::WaitAwaiter{std::move(wait)};
}
}  // namespace

detail::WaitAwaiter Delay(double seconds, Clock clock) { return Timed(seconds, clock); }
detail::WaitAwaiter NextFrame() { return Timed(0.0, Clock::Real); }

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  Scheduler::Wait wait;
  wait.ready = std::move(condition);
  wait.notBeforeFrame = Time::FrameCount() + 1;
  return detail::WaitAwaiter{std::move(wait)};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

std::uint64_t DelayedCall(double seconds, std::function<void()> call, CancellationToken token, Clock clock) {
  Scheduler::Wait wait;
  wait.call = std::move(call);
  wait.token = std::move(token);
  wait.clock = clock;
  wait.until = Scheduler::Now(clock) + std::max(0.0, seconds);
  return Scheduler::Get().Add(std::move(wait));
}

}  // namespace engine
