#pragma once
#include <string>

#include "engine/Scene/World.h"

namespace game {

// Designer fields name objects of the scene; these find them, inactive ones included.
inline engine::Entity* FindInScene(const std::string& name) {
  return name.empty() ? nullptr : engine::World::Get().Find(name, engine::FindMode::IncludeInactive);
}

inline engine::Ref<engine::Entity> FindEntityInScene(const std::string& name) {
  auto* entity = FindInScene(name);
  return entity ? entity->MakeRef() : engine::Ref<engine::Entity>();
}

template <class T>
engine::Ref<T> FindComponentInScene(const std::string& name) {
  auto* entity = FindInScene(name);
  return engine::MakeRef(entity ? entity->GetComponent<T>() : nullptr);
}

}  // namespace game
