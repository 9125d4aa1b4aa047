#pragma once
#include "engine/Scene/World.h"
#include "game/PerEngineRef.h"

namespace game {

// Base of the game's persistent managers. Instance() finds the live one (an
// active component of type T in the loaded scenes) or makes an object named
// after the type and keeps it across scene loads. A copy placed in a scene
// makes itself persistent when it is created, and a second copy destroys its
// whole object at the end of the frame. T names itself with
// `static constexpr const char* TypeName`.
//
// The kept instance is a weak handle of the current engine: it turns absent
// with its object, and a new engine (a new test) starts without one.
template <class T>
class Singleton : public engine::Component {
 public:
  static T& Instance() {
    if (auto* live = instance_.Get()) return *live;
    if (auto* found = engine::World::Get().FindObjectOfType<T>()) {
      // Found in a scene: its own creation step has made it persistent.
      instance_ = engine::MakeRef(found);
      return *found;
    }
    auto& entity = engine::World::Get().CreateEntity(T::TypeName);
    engine::World::Get().DontDestroyOnLoad(entity);
    T& made = entity.template AddComponent<T>();
    instance_ = engine::MakeRef(&made);
    return made;
  }
  // The kept instance, or null; never creates one.
  static T* Existing() { return instance_.Get(); }

 protected:
  // The creation step; a derived Awake runs it first and stops when the
  // object was found to be a copy (IsDuplicate()).
  void Awake() override {
    if (auto* live = instance_.Get(); live && live != this) {
      duplicate_ = true;
      engine::World::Get().Destroy(GetEntity());
      return;
    }
    instance_ = engine::MakeRef(static_cast<T*>(this));
    // Only a root object can outlive a scene load; a manager placed under
    // another object lives as long as that object.
    if (!GetEntity().Parent()) engine::World::Get().DontDestroyOnLoad(GetEntity());
  }
  bool IsDuplicate() const { return duplicate_; }

 private:
  static inline PerEngineRef<T> instance_{};
  bool duplicate_ = false;
};

}  // namespace game
