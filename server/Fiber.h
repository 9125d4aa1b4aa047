#pragma once
#include <functional>

namespace woodspin::server {

// Work that runs on a stack of its own on the calling thread and can wait without holding that
// thread: Wait parks it, and whoever it waited for has it resumed on its own thread. The I/O
// threads run the requests of an embedded store on fibers, so that a change waits for its commit
// while the thread serves other connections, and no worker thread is woken twice per request.
class Fiber {
 public:
  // Hands `step` to the fiber's own thread, to run there later (never inside this call); it may
  // be called from any thread.
  using Scheduler = std::function<void(std::function<void()> step)>;

  // False where fibers cannot be used (under AddressSanitizer, which does not follow stack switches
  // made by hand); callers then run the work on a thread of their own.
  static bool Available();

  // Runs `work` on a new fiber until it ends or waits; `done` runs on this thread once `work` has
  // ended, after the fiber is gone. `work` must not throw.
  static void Start(std::function<void()> work, Scheduler schedule, std::function<void()> done);

  // The fiber the caller runs on, or null on a plain thread stack.
  static Fiber* Current();

  // Parks the current fiber until the function that `begin` is given is called (once, from any
  // thread, possibly before `begin` returns); the fiber then resumes through its Scheduler.
  void Wait(const std::function<void(std::function<void()> resume)>& begin);

  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

 private:
  struct State;
  explicit Fiber(State* state) : state_(state) {}
  ~Fiber();
  void Enter();
  static void Entry(unsigned high, unsigned low);
  State* state_;
};

}  // namespace woodspin::server
