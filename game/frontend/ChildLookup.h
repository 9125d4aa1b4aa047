#pragma once
#include <string>

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"

namespace game {

// Designer fields of the front end name parts under the component's own
// object (so a second copy of a screen never reaches the first one's parts):
// the component of type T on the child `name` (searched depth-first), or on
// the object itself when the name is empty. A part that is not there is a
// data error, logged naming `who` and the part.
template <class T>
engine::Ref<T> FindPart(engine::Entity& owner, const std::string& name, const char* who) {
  auto* holder = name.empty() ? &owner : owner.FindChild(name);
  auto* found = holder ? holder->GetComponent<T>() : nullptr;
  if (!found) {
    engine::Log::Error(std::string(who) + " on '" + owner.Name() + "': no part '" + (name.empty() ? owner.Name() : name) +
                       "' of the kind it needs");
  }
  return engine::MakeRef(found);
}

// The same for a part that is a plain object.
inline engine::Ref<engine::Entity> FindPartObject(engine::Entity& owner, const std::string& name, const char* who) {
  auto* found = owner.FindChild(name);
  if (!found) engine::Log::Error(std::string(who) + " on '" + owner.Name() + "': no part '" + name + "'");
  return found ? found->MakeRef() : engine::Ref<engine::Entity>();
}

}  // namespace game
