#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/Core/EngineOwned.h"
#include "engine/Tasks/Task.h"

namespace engine {

// Which clock a wait counts on: scaled game time halts at time scale 0.
enum class Clock { Game, Real };

// Resumes waiting tasks and runs delayed calls, once per frame on the main
// thread, after the components' updates.
class Scheduler {
 public:
  // A view onto the current Engine's scheduler.
  static Scheduler& Get() { return detail::Owned<Scheduler>::Get(); }

  struct Wait {
    std::coroutine_handle<> handle;  // empty for a delayed call
    std::function<void()> call;      // for a delayed call
    std::function<bool()> ready;     // when set, resumes once it answers true
    CancellationToken token;
    Clock clock = Clock::Game;
    double until = 0.0;  // on `clock`, for timed waits
    std::uint64_t notBeforeFrame = 0;
    bool* cancelledFlag = nullptr;  // set when resumed by cancellation
    std::uint64_t id = 0;
  };

  std::uint64_t Add(Wait wait);
  // Drops a delayed call that has not run yet.
  void CancelCall(std::uint64_t id);
  void Tick();
  // Cancels every wait and lets the tasks unwind; used when the engine stops.
  void Shutdown();
  std::size_t PendingCount() const { return waits_.size() + incoming_.size(); }

  static double Now(Clock clock);

 private:
  void Resume(Wait& wait, bool cancelled);
  std::vector<Wait> waits_;
  std::vector<Wait> incoming_;
  std::uint64_t nextId_ = 1;
  bool ticking_ = false;
};

namespace detail {

template <class P>
CancellationToken TokenOf(std::coroutine_handle<P> handle) {
  if constexpr (std::is_base_of_v<PromiseBase, P>) {
    return handle.promise().token;
  } else {
    return AmbientToken();
  }
}

// Common shape of every scheduler wait: suspend, register, throw on cancel.
struct WaitAwaiter {
  Scheduler::Wait wait;
  bool cancelled = false;

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    wait.handle = handle;
    wait.token = TokenOf(handle);
    wait.cancelledFlag = &cancelled;
    Scheduler::Get().Add(std::move(wait));
  }
  void await_resume() const {
    if (cancelled) throw TaskCancelled();
  }
};

}  // namespace detail

// co_await Delay(0.5) waits half a second of game time; Clock::Real ignores the time scale.
detail::WaitAwaiter Delay(double seconds, Clock clock = Clock::Game);
// Resumes on the next frame.
detail::WaitAwaiter NextFrame();
// Resumes on the first frame, from the next one on, where the condition holds.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

// Runs a call after a delay on the chosen clock unless the token fires first
// (a component's Invoke). Returns an id for Scheduler::CancelCall.
std::uint64_t DelayedCall(double seconds, std::function<void()> call, CancellationToken token = {},
                          Clock clock = Clock::Game);

// A result that some other code supplies later (a finished transfer, a
// callback): tasks await it and resume on the main thread.
template <class T>
class CompletionSource {
 public:
  CompletionSource() : state_(std::make_shared<State>()) {}

  bool IsSet() const { return state_->value.has_value() || state_->error; }
  void SetResult(T value) {
    if (!IsSet()) state_->value.emplace(std::move(value));
  }
  void SetException(std::exception_ptr error) {
    if (!IsSet()) state_->error = error;
  }

  Task<T> AsTask() const {
    auto state = state_;
    auto isSet = [state] { return state->value.has_value() || state->error != nullptr; };
    if (!isSet()) {
      Scheduler::Wait wait;
      wait.ready = isSet;
      // A named awaiter: g++ 12 mishandles aggregate temporaries inside co_await.
      detail::WaitAwaiter awaiter{std::move(wait)};
      co_await awaiter;
    }
    if (state->error) std::rethrow_exception(state->error);
    co_return *state->value;
  }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
