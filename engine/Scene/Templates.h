#pragma once
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Core/Math.h"

namespace engine {

class Component;
class Entity;

// Maps a component type name used in template data to a factory.
class ComponentRegistry {
 public:
  using Factory = std::function<Component&(Entity&)>;
  static void Register(const std::string& typeName, Factory factory);
  template <class T>
  static void Register(const std::string& typeName);
  static Component* Create(const std::string& typeName, Entity& entity);
  static bool Has(const std::string& typeName);
};

// Entity trees described as data and instantiated by name:
// {"name", "tag", "active", "position":[x,y], "rotation", "scale":[x,y],
//  "components":[{"type":"...", ...designer fields}],
//  "children":[ {...} | {"template":"OtherName", ...overrides} ]}
class Templates {
 public:
  // Loads every *.json file in a folder; a file holds one template object or
  // {"templates":[...]}. Throws std::runtime_error naming the bad file.
  static void LoadFolder(const std::filesystem::path& folder);
  static void Add(const nlohmann::json& description);
  static bool Has(const std::string& name);
  static const nlohmann::json& Description(const std::string& name);
  static void Clear();

  // Builds the tree under `parent`; Awake runs once the whole tree exists.
  static Entity& Instantiate(const std::string& name, Entity* parent = nullptr);
  static Entity& Instantiate(const std::string& name, Entity* parent, Vec2 localPosition);
  static Entity& Build(const nlohmann::json& description, Entity* parent = nullptr);
};

}  // namespace engine

#include "engine/Scene/Entity.h"

template <class T>
void engine::ComponentRegistry::Register(const std::string& typeName) {
  Register(typeName, [](Entity& e) -> Component& { return e.AddComponent<T>(); });
}
