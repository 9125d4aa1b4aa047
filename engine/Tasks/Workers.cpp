#include "engine/Tasks/Workers.h"

#include "engine/App/Engine.h"

namespace engine {

namespace detail {

bool WorkState::RunIfQueued() {
  std::function<void()> run;
  {
    std::lock_guard lock(mutex_);
    if (taken_) return false;
    taken_ = true;
    run = std::move(run_);
  }
  run();
  // What the work captured goes here, on the thread that ran it, before anyone sees it done.
  run = nullptr;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  doneSignal_.notify_all();
  return true;
}

bool WorkState::IsDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void WorkState::Wait() {
  if (RunIfQueued()) return;
  std::unique_lock lock(mutex_);
  doneSignal_.wait(lock, [this] { return done_; });
}

bool WorkState::WaitFor(std::chrono::steady_clock::duration timeout) {
  std::unique_lock lock(mutex_);
  return doneSignal_.wait_for(lock, timeout, [this] { return done_; });
}

WorkerPool* CurrentWorkerPool() { return Engine::Exists() ? &Engine::Get().Workers() : nullptr; }

}  // namespace detail

void WorkerPool::Post(std::shared_ptr<detail::WorkState> work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // it waits for its first Wait
    queue_.push_back(std::move(work));
    // One more thread while the queue outgrows them, up to the bound.
    if (threads_.size() < size_ && queue_.size() > idle_) threads_.emplace_back([this] { Serve(); });
  }
  wake_.notify_one();
}

void WorkerPool::Serve() {
  for (;;) {
    std::shared_ptr<detail::WorkState> work;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (stopping_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work->RunIfQueued();
  }
}

void WorkerPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace engine
