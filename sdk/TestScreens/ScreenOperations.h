#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/Core/Log.h"
#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads::TestScreens {

// The awaiting operations of one test screen. Each runs as a routine of the
// screen (it stops when the screen goes), and pressing an operation again
// while it still runs starts no second copy: the SDK expects at most one
// pending request of each kind.
class ScreenOperations {
 public:
  // Runs `factory()` (a Task<>) unless `name` still runs; answers whether it started.
  template <class Factory>
  bool Start(engine::Component& screen, const std::string& name, Factory factory) {
    if (running_->contains(name)) {
      engine::Log::Warning(name + " is still running; this press is ignored");
      return false;
    }
    running_->insert(name);
    screen.StartRoutine([running = running_, name, factory = std::move(factory)]() mutable -> engine::Task<> {
      Finish finish{running, name};
      co_await factory();
    });
    return true;
  }

  bool IsRunning(const std::string& name) const { return running_->contains(name); }

 private:
  // Shared with the routines, which may unwind after the screen has gone.
  using Names = std::set<std::string>;
  struct Finish {
    std::shared_ptr<Names> running;
    std::string name;
    ~Finish() { running->erase(name); }
  };
  std::shared_ptr<Names> running_ = std::make_shared<Names>();
};

}  // namespace Zorbel::SDK::Ads::TestScreens
