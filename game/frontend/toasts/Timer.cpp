/*
 * Starts a routine on the given component that waits out the delay, or one frame when the delay is
 * zero or negative, and then runs the callback unless it is empty.
 */
#include "game/frontend/toasts/Timer.h"

#include "engine/Scene/Component.h"
#include "engine/Tasks/Scheduler.h"

namespace game {

void Timer::Schedule(engine::Component& owner, float delay, Task task) {
  behaviour = engine::MakeRef(&owner);
  owner.StartRoutine([delay, task = std::move(task)]() -> engine::Task<> {
    if (delay > 0.f) {
      co_await engine::Delay(delay, engine::Clock::Game);
    } else {
      co_await engine::NextFrame();
    }
    if (task) task();
  });
}

}  // namespace game
