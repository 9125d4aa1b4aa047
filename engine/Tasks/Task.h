#pragma once
#include <coroutine>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/Tasks/Cancellation.h"

namespace engine {

// Thrown inside a task whose cancellation token fired while it waited. Cancellation
// is not an error, so the type stands outside std::exception: an ordinary
// `catch (const std::exception&)` lets it pass and the task unwinds to its owner.
// Catch it by name only where a stopped routine has something to finish.
struct TaskCancelled final {};

template <class T = void>
class Task;

namespace detail {

// The token that tasks created right now inherit: the running task's, or a
// routine owner's while it starts one.
CancellationToken& AmbientToken();

class AmbientTokenScope {
 public:
  explicit AmbientTokenScope(CancellationToken token) : saved_(AmbientToken()) { AmbientToken() = std::move(token); }
  ~AmbientTokenScope() { AmbientToken() = std::move(saved_); }
  AmbientTokenScope(const AmbientTokenScope&) = delete;
  AmbientTokenScope& operator=(const AmbientTokenScope&) = delete;

 private:
  CancellationToken saved_;
};

// Logs an exception that ended a task nobody awaited.
void ReportUnobservedException(std::exception_ptr error);

struct PromiseBase {
  CancellationToken token = AmbientToken();
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;
  int references = 2;  // the Task handle and the running coroutine
  bool done = false;
  bool observed = false;

  std::suspend_never initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }
};

// Releases one reference; the last one frees the frame. The coroutine's own
// release reports an exception nobody is left to observe.
template <class Promise>
void Release(std::coroutine_handle<Promise> handle) {
  auto& promise = handle.promise();
  if (--promise.references == 0) {
    if (promise.done && promise.exception && !promise.observed) ReportUnobservedException(promise.exception);
    handle.destroy();
  }
}

template <class Promise>
struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
    auto& promise = handle.promise();
    promise.done = true;
    std::coroutine_handle<> next = promise.continuation ? promise.continuation : std::noop_coroutine();
    Release(handle);
    return next;
  }
  void await_resume() noexcept {}
};

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object() noexcept;
  FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
  template <class U>
  void return_value(U&& v) {
    value.emplace(std::forward<U>(v));
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object() noexcept;
  FinalAwaiter<Promise> final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
};

}  // namespace detail

// A cooperative task on the main thread. It starts running at once and runs
// until its first wait; awaiting it resumes the awaiter when it ends, with its
// result or its exception. A task that is not awaited must be Forget()-ed:
// it keeps running, and an exception that ends it is written to the log.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Drop();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Drop(); }

  bool IsValid() const { return static_cast<bool>(handle_); }
  bool IsDone() const { return handle_ && handle_.promise().done; }
  bool IsFaulted() const { return IsDone() && handle_.promise().exception; }

  // The result of a finished task; rethrows its exception.
  decltype(auto) Result() {
    auto& promise = handle_.promise();
    promise.observed = true;
    if (promise.exception) std::rethrow_exception(promise.exception);
    if constexpr (!std::is_void_v<T>) return *promise.value;
  }

  // Lets the task run on without an owner.
  void Forget() { Drop(); }

  auto operator co_await() noexcept {
    struct Awaiter {
      Handle handle;
      bool await_ready() const noexcept { return !handle || handle.promise().done; }
      void await_suspend(std::coroutine_handle<> awaiting) noexcept { handle.promise().continuation = awaiting; }
      T await_resume() {
        auto& promise = handle.promise();
        promise.observed = true;
        if (promise.exception) std::rethrow_exception(promise.exception);
        if constexpr (!std::is_void_v<T>) return std::move(*promise.value);
      }
    };
    return Awaiter{handle_};
  }

 private:
  void Drop() {
    if (!handle_) return;
    // A finished, faulted task dropped unread still counts as unobserved.
    detail::Release(std::exchange(handle_, {}));
  }
  Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

namespace detail {
// Coroutine parameters live in the coroutine frame: holding the factory there
// keeps a capturing lambda alive for as long as the task it made runs.
template <class T, class Factory>
Task<T> KeepFactoryAlive(Factory factory) {
  if constexpr (std::is_void_v<T>) {
    co_await factory();
  } else {
    co_return co_await factory();
  }
}

template <class Factory>
using FactoryResult = decltype(std::declval<std::decay_t<Factory>&>()());

template <class Factory>
struct TaskResult;
template <class T>
struct TaskResult<Task<T>> {
  using Type = T;
};
}  // namespace detail

// Runs a task factory (usually a lambda coroutine) and keeps the factory alive
// while the task runs. Calling a capturing lambda coroutine as a temporary,
// `[&]() -> Task<> {...}()`, leaves its captures dangling after the first
// wait; go through RunAsync instead.
template <class Factory>
auto RunAsync(Factory&& factory) {
  using T = typename detail::TaskResult<detail::FactoryResult<Factory>>::Type;
  return detail::KeepFactoryAlive<T>(std::decay_t<Factory>(std::forward<Factory>(factory)));
}

// Like RunAsync, under a cancellation token: the task and every task it starts
// stop with TaskCancelled at their next wait once the token fires.
template <class Factory>
auto RunWithCancellation(CancellationToken token, Factory&& factory) {
  detail::AmbientTokenScope scope(std::move(token));
  return RunAsync(std::forward<Factory>(factory));
}

}  // namespace engine
