#include "server/Fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace woodspin::server {
namespace {

// A request's deepest work (SQLite's statement engine, JSON, HMAC) needs some tens of kilobytes;
// only the pages touched are ever resident.
constexpr std::size_t kStackBytes = 512 * 1024;
// Stacks kept for reuse by each thread, so a request seldom maps one.
constexpr std::size_t kSpareStacks = 64;

std::size_t PageBytes() {
  static const std::size_t bytes = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return bytes;
}

// Each stack has an unmapped page below it, so an overflow faults instead of writing elsewhere.
class Stacks {
 public:
  ~Stacks() {
    for (void* stack : spare_) munmap(static_cast<char*>(stack) - PageBytes(), kStackBytes + PageBytes());
  }
  void* Take() {
    if (!spare_.empty()) {
      void* stack = spare_.back();
      spare_.pop_back();
      return stack;
    }
    void* mapped = mmap(nullptr, kStackBytes + PageBytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                        -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    mprotect(mapped, PageBytes(), PROT_NONE);
    return static_cast<char*>(mapped) + PageBytes();
  }
  void Give(void* stack) {
    if (spare_.size() < kSpareStacks) {
      spare_.push_back(stack);
    } else {
      munmap(static_cast<char*>(stack) - PageBytes(), kStackBytes + PageBytes());
    }
  }

 private:
  std::vector<void*> spare_;
};

thread_local Stacks stacks;
thread_local Fiber* current = nullptr;

}  // namespace

struct Fiber::State {
  std::function<void()> work;
  Scheduler schedule;
  std::function<void()> done;
  void* stack = nullptr;
  ucontext_t context{};
  ucontext_t caller{};
  bool finished = false;
};

bool Fiber::Available() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

Fiber* Fiber::Current() { return current; }

void Fiber::Start(std::function<void()> work, Scheduler schedule, std::function<void()> done) {
  auto* state = new State{std::move(work), std::move(schedule), std::move(done)};
  state->stack = stacks.Take();
  auto* fiber = new Fiber(state);
  getcontext(&state->context);
  state->context.uc_stack.ss_sp = state->stack;
  state->context.uc_stack.ss_size = kStackBytes;
  state->context.uc_link = nullptr;
  auto address = reinterpret_cast<std::uintptr_t>(fiber);
  makecontext(&state->context, reinterpret_cast<void (*)()>(&Fiber::Entry), 2, static_cast<unsigned>(address >> 32),
              static_cast<unsigned>(address & 0xffffffffu));
  fiber->Enter();
}

Fiber::~Fiber() {
  stacks.Give(state_->stack);
  delete state_;
}

void Fiber::Entry(unsigned high, unsigned low) {
  auto* fiber = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) | low);
  try {
    fiber->state_->work();
  } catch (...) {
    std::fprintf(stderr, "a fiber's work threw\n");
    std::abort();
  }
  fiber->state_->finished = true;
  swapcontext(&fiber->state_->context, &fiber->state_->caller);
}

// Runs the fiber until it waits or ends, on the calling thread.
void Fiber::Enter() {
  Fiber* outer = current;
  current = this;
  swapcontext(&state_->caller, &state_->context);
  current = outer;
  if (!state_->finished) return;
  auto done = std::move(state_->done);
  delete this;
  done();
}

void Fiber::Wait(const std::function<void(std::function<void()> resume)>& begin) {
  // The resumption goes through the scheduler, so it runs on this thread after the fiber is parked.
  begin([this] { state_->schedule([this] { Enter(); }); });
  swapcontext(&state_->context, &state_->caller);
}

}  // namespace woodspin::server
