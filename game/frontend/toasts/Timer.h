#pragma once
#include <functional>

#include "engine/Scene/Ref.h"
#include "game/PerEngineRef.h"

namespace engine {
class Component;
}

namespace game {

// One-shot scheduling of a callback on a component: it runs once after the
// delay in game time, on a later frame even for a delay of 0, and not at all
// when the component is destroyed or its object deactivated first.
class Timer {
 public:
  using Task = std::function<void()>;

  // The component the last callback was scheduled on.
  static inline PerEngineRef<engine::Component> behaviour{};

  static void Schedule(engine::Component& behaviour, float delay, Task task);
};

}  // namespace game
