/*
 * Stores entity trees as JSON under their names and builds live entities from them. LoadFolder and
 * Add fill the library; both Instantiate forms end in Build, which opens a batch and lets
 * BuildTree resolve template references, create the entity, load its components and recurse into
 * the children. Component types must be registered, and templates added, before a tree that uses
 * them is built. A failure removes the half-built tree and reaches the caller as an exception.
 */
#include "engine/Scene/Templates.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/Core/EngineOwned.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Scene/World.h"

namespace engine {
namespace {

// Built on first use, so a registration during static initialization finds the map ready.
// Factories are shared by the whole process, while templates belong to one engine.
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> factories;
  return factories;
}

// The current engine's templates.
struct TemplateLibrary {
  std::map<std::string, nlohmann::json> descriptions;
  // The file each template was read from, for errors that name it.
  std::map<std::string, std::filesystem::path> sourceFiles;
};

std::map<std::string, nlohmann::json>& Library() { return detail::Owned<TemplateLibrary>::Get().descriptions; }
std::map<std::string, std::filesystem::path>& SourceFiles() { return detail::Owned<TemplateLibrary>::Get().sourceFiles; }

// A failure while building, already prefixed with where it happened.
struct TemplateBuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For an object Body under Enemy, in template Enemy read from enemies.json, this gives
// "enemies.json: template 'Enemy', object 'Enemy/Body': ". A template added in code has no file
// part.
std::string Describe(const std::string& templateName, const Entity& entity) {
  std::string where;
  if (auto it = SourceFiles().find(templateName); it != SourceFiles().end()) where = it->second.string() + ": ";
  if (!templateName.empty()) where += "template '" + templateName + "', ";
  std::string path = entity.Name();
  for (const Entity* e = entity.Parent(); e; e = e->Parent()) path = e->Name() + "/" + path;
  return where + "object '" + path + "': ";
}

// A missing key arrives as null and takes the fallback, as does an array of another length; a pair
// of strings throws instead.
Vec2 ReadVec2(const nlohmann::json& value, Vec2 fallback) {
  if (value.is_array() && value.size() == 2) return {value[0].get<float>(), value[1].get<float>()};
  return fallback;
}

// A child that names a template takes that template with the child's keys on top.
nlohmann::json Resolve(const nlohmann::json& description, int depth) {
  // Child levels and template references add to the same depth, so a template that holds itself as
  // a child is stopped as surely as two that refer to each other.
  if (depth > 16) throw std::runtime_error("template nesting is too deep (a cycle?)");
  if (!description.contains("template")) return description;
  auto base = Resolve(Templates::Description(description["template"].get<std::string>()), depth + 1);
  // Keys are replaced whole, not merged: a child that gives "components" loses the template's
  // entire list, while one that gives only "position" keeps everything else.
  for (auto& [key, value] : description.items()) {
    if (key != "template") base[key] = value;
  }
  return base;
}

// `templateName` is the template whose file holds `raw` (empty for one made in code).
Entity& BuildTree(const nlohmann::json& raw, Entity* parent, int depth, std::string templateName) {
  if (raw.contains("template") && raw["template"].is_string()) templateName = raw["template"].get<std::string>();
  // Runs before the entity exists, so a bad reference in a child is caught by the parent's handler
  // and reported at the parent's path.
  auto description = Resolve(raw, depth);
  auto& world = World::Get();
  Entity& entity = world.CreateEntity(description.value("name", std::string("Entity")), parent);
  // A tree that fails half-way is removed, so nothing half-built stays in the scene.
  try {
    entity.SetTag(description.value("tag", std::string("Untagged")));
    auto& t = entity.GetTransform();
    t.SetLocalPosition(ReadVec2(description.value("position", nlohmann::json()), {}));
    t.SetLocalRotation(description.value("rotation", 0.f));
    t.SetLocalScale(ReadVec2(description.value("scale", nlohmann::json()), {1.f, 1.f}));
    for (auto& c : description.value("components", nlohmann::json::array())) {
      auto type = c.value("type", std::string());
      Component* component = ComponentRegistry::Create(type, entity);
      if (!component) throw std::runtime_error("template " + entity.Name() + ": unknown component type '" + type + "'");
      // Build's open batch holds Awake back, so the component has its fields and enabled state by
      // the time it wakes.
      component->LoadFields(c);
      if (c.contains("enabled")) component->SetEnabled(c["enabled"].get<bool>());
    }
    for (auto& child : description.value("children", nlohmann::json::array())) {
      BuildTree(child, &entity, depth + 1, templateName);
    }
    // Comes before the batch closes: Activate then finds the entity inactive and leaves its
    // components unawoken.
    if (!description.value("active", true)) entity.SetActive(false);
  } catch (const TemplateBuildError&) {
    // The message already names the innermost object; passing it on unchanged keeps each ancestor
    // from adding a prefix of its own.
    world.Destroy(entity);
    throw;
  } catch (const std::exception& e) {
    // The innermost object names the failure: its file, template and path.
    std::string where = Describe(templateName, entity);
    world.Destroy(entity);
    throw TemplateBuildError(where + e.what());
  } catch (...) {
    world.Destroy(entity);
    throw;
  }
  return entity;
}

}  // namespace

void ComponentRegistry::Register(const std::string& typeName, Factory factory) {
  Factories()[typeName] = std::move(factory);
}

Component* ComponentRegistry::Create(const std::string& typeName, Entity& entity) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : &it->second(entity);
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

void Templates::LoadFolder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("template folder not found: " + folder.string());
  // The iteration order is unspecified and a later template replaces an earlier one of the same
  // name, so names should be unique across the folder.
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    nlohmann::json file = ReadJsonFile(entry.path());
    auto add = [&entry](const nlohmann::json& t) {
      // Add forgets the name's source file, so the file has to be recorded after it, not before.
      Add(t);
      SourceFiles()[t.value("name", std::string())] = entry.path();
    };
    if (file.contains("templates")) {
      for (auto& t : file["templates"]) add(t);
    } else {
      add(file);
    }
  }
}

void Templates::Add(const nlohmann::json& description) {
  auto name = description.value("name", std::string());
  if (name.empty()) throw std::runtime_error("a template needs a name");
  Library()[name] = description;
  // A template replaced from code no longer comes from the old file, and errors must not name it.
  SourceFiles().erase(name);
}

bool Templates::Has(const std::string& name) { return Library().count(name) > 0; }

// The reference points into the library: Clear ends its life, and adding the same name again
// changes what it shows.
const nlohmann::json& Templates::Description(const std::string& name) {
  auto it = Library().find(name);
  if (it == Library().end()) throw std::runtime_error("no template named '" + name + "'");
  return it->second;
}

namespace detail {
// Each engine starts with no templates.
std::shared_ptr<void> AdoptTemplates() { return Adopt<TemplateLibrary>(); }
}  // namespace detail

void Templates::Clear() {
  Library().clear();
  SourceFiles().clear();
}

Entity& Templates::Instantiate(const std::string& name, Entity* parent) {
  // Wrapping the name as a reference sends the root through the same Resolve step as a nested
  // template and gives BuildTree the name for its errors.
  return Build(nlohmann::json{{"template", name}}, parent);
}

Entity& Templates::Instantiate(const std::string& name, Entity* parent, Vec2 localPosition) {
  // Holds Awake until the position is set: the depth is 1 here, 2 inside Build and 1 again after
  // it, and only leaving this scope brings it to 0. Without it Awake would see the template's own
  // position.
  BatchScope batch(World::Get());
  Entity& entity = Instantiate(name, parent);
  entity.GetTransform().SetLocalPosition(localPosition);
  return entity;
}

Entity& Templates::Build(const nlohmann::json& description, Entity* parent) {
  // Inside a larger batch, such as a scene load, closing this one wakes nothing yet; the outermost
  // scope does.
  BatchScope batch(World::Get());
  return BuildTree(description, parent, 0, {});
}

}  // namespace engine
