#pragma once
#include "engine/Scene/World.h"

namespace game {

// Base of the game's persistent managers. Instance() finds the live one or
// makes an object named after the type and keeps it across scene loads; a
// copy placed in a scene makes itself persistent, and a second copy
// destroys its whole object. T names itself with `static constexpr const char* TypeName`.
template <class T>
class Singleton : public engine::Component {
 public:
  static T& Instance() {
    if (auto* live = instance_.Get()) return *live;
    if (auto* found = engine::World::Get().FindObjectOfType<T>()) {
      instance_ = engine::MakeRef(found);
      return *found;
    }
    auto& entity = engine::World::Get().CreateEntity(T::TypeName);
    engine::World::Get().DontDestroyOnLoad(entity);
    T& made = entity.template AddComponent<T>();
    instance_ = engine::MakeRef(&made);
    return made;
  }
  static bool Exists() { return static_cast<bool>(instance_); }

 protected:
  void Awake() override {
    if (auto* live = instance_.Get(); live && live != this) {
      engine::World::Get().Destroy(GetEntity());
      return;
    }
    instance_ = engine::MakeRef(static_cast<T*>(this));
    if (!GetEntity().Parent()) engine::World::Get().DontDestroyOnLoad(GetEntity());
  }

 private:
  static inline engine::Ref<T> instance_{};
};

}  // namespace game
