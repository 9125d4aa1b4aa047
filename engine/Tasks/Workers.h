#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/Tasks/Scheduler.h"

namespace engine {

namespace detail {

// One piece of work handed to a worker thread: queued, then run by exactly one
// thread (a worker, or the main thread when it cannot wait), then done. The
// outcome is written before `done` is set under the lock, and read after.
class WorkState {
 public:
  explicit WorkState(std::function<void()> run) : run_(std::move(run)) {}

  // Runs the work unless someone else has taken it; true when this call ran it.
  bool RunIfQueued();
  bool IsDone() const;
  // Waits until the work is done, running it here if no worker has begun it.
  void Wait();
  // As Wait, for at most `timeout`; true when it is done.
  bool WaitFor(std::chrono::steady_clock::duration timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable doneSignal_;
  std::function<void()> run_;
  bool taken_ = false;
  bool done_ = false;
};

}  // namespace detail

// The engine's worker threads: a few, started on first use and joined when
// the engine ends. Work not begun by then stays queued in its handle, and
// never runs on a worker; whoever waits for it runs it on the main thread.
class WorkerPool {
 public:
  static constexpr std::size_t DefaultThreads = 4;
  explicit WorkerPool(std::size_t threads = DefaultThreads) : size_(threads < 1 ? 1 : threads) {}
  ~WorkerPool() { Shutdown(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::shared_ptr<detail::WorkState> work);
  // Lets the running work finish, joins the threads, and drops the queue.
  void Shutdown();

 private:
  void Serve();

  std::size_t size_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<detail::WorkState>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

namespace detail {
// The running engine's pool, or null when no engine exists (work then waits
// for its first Wait).
WorkerPool* CurrentWorkerPool();
}  // namespace detail

// The outcome of work running on a worker thread, held on the main thread.
// `co_await AsTask()` resumes at the scheduler's step of the frame once it is
// done, never from the worker; `Wait()` is for code that cannot go on without
// it (a sprite looked up while its image decodes), and runs it at once when
// no worker has begun it.
template <class T>
class WorkHandle {
 public:
  WorkHandle() = default;

  bool Valid() const { return state_ != nullptr; }
  // The same work.
  friend bool operator==(const WorkHandle&, const WorkHandle&) = default;
  bool IsDone() const { return state_ && state_->work.IsDone(); }
  // Blocks until done; rethrows what the work threw.
  T& Wait() const {
    state_->work.Wait();
    if (state_->error) std::rethrow_exception(state_->error);
    return *state_->value;
  }
  // Blocks for at most `timeout`; true when the work is done.
  bool WaitFor(std::chrono::steady_clock::duration timeout) const { return state_->work.WaitFor(timeout); }

  // Resumes on the main thread, at step 6 of a frame, once the work is done.
  Task<T> AsTask() const {
    auto state = state_;
    if (!state->work.IsDone()) {
      Scheduler::Wait wait;
      wait.ready = [state] { return state->work.IsDone(); };
      // A named awaiter: g++ 12 mishandles aggregate temporaries inside co_await.
      detail::WaitAwaiter awaiter{std::move(wait)};
      co_await awaiter;
    }
    state->work.Wait();
    if (state->error) std::rethrow_exception(state->error);
    co_return *state->value;
  }

  template <class Fn>
  friend auto StartOnWorker(Fn fn) -> WorkHandle<std::invoke_result_t<Fn&>>;

 private:
  // Owns the work, which writes its outcome here: whoever runs it holds the state.
  struct State {
    explicit State(std::function<T()> fn)
        : work([this, fn = std::move(fn)] {
            try {
              value.emplace(fn());
            } catch (...) {
              error = std::current_exception();
            }
          }) {}
    detail::WorkState work;
    std::optional<T> value;
    std::exception_ptr error;
  };
  std::shared_ptr<State> state_;
};

// Runs `fn` on one of the engine's worker threads. `fn` owns what it needs
// (captures by value) and calls nothing of the engine: no log, no scene, no
// settings. Its result comes back through the handle.
template <class Fn>
auto StartOnWorker(Fn fn) -> WorkHandle<std::invoke_result_t<Fn&>> {
  using T = std::invoke_result_t<Fn&>;
  static_assert(!std::is_void_v<T> && !std::is_reference_v<T>, "work hands back a value");
  WorkHandle<T> handle;
  handle.state_ = std::make_shared<typename WorkHandle<T>::State>(std::function<T()>(std::move(fn)));
  if (auto* pool = detail::CurrentWorkerPool()) {
    pool->Post(std::shared_ptr<detail::WorkState>(handle.state_, &handle.state_->work));
  }
  return handle;
}

// Runs `fn` on a worker thread; the task resumes on the main thread at step 6
// of the frame in which the scheduler first sees the work done.
template <class Fn>
auto RunOnWorker(Fn fn) -> Task<std::invoke_result_t<Fn&>> {
  auto handle = StartOnWorker(std::move(fn));
  co_return co_await handle.AsTask();
}

}  // namespace engine
