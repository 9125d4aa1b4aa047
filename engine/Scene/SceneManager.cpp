/*
 * Keeps the named scene builders and swaps the loaded scene. LoadScene only notes a name;
 * ProcessPendingLoad takes it up and hands it to LoadSceneNow, which clears the old entities, runs
 * the builder in one batch and then tells the listeners. LoadSceneAsync takes the same route and
 * waits for that notification. The methods share one SceneState, where an empty `pending` means no
 * load is waiting.
 */
#include "engine/Scene/SceneManager.h"

#include <memory>
#include <stdexcept>

#include "engine/Core/EngineOwned.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"

namespace engine {
namespace {

struct SceneState {
  std::map<std::string, SceneManager::Builder> builders;
  Listeners<const std::string&> loaded;
  std::vector<std::function<void()>> firstLoadHooks;
  std::string active;
  std::string pending;
  bool firstLoadDone = false;
};

SceneState& State() { return detail::Owned<SceneState>::Get(); }

}  // namespace

std::shared_ptr<void> detail::AdoptSceneState() { return Adopt<SceneState>(); }

void SceneManager::Register(const std::string& name, Builder builder) { State().builders[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return State().builders.count(name) > 0; }

void SceneManager::RegisterFile(const std::string& name, const std::filesystem::path& file) {
  auto scene = ReadJsonFile(file);
  const auto roots = scene.find("roots");
  // An empty list passes and gives a scene without objects. A file whose top level is no object
  // has no "roots" to find and is refused below.
  bool valid = roots != scene.end() && roots->is_array();
  if (valid) {
    for (auto& root : *roots) valid = valid && root.is_string();
  }
  if (!valid) throw std::runtime_error(file.string() + " needs a list \"roots\" of template names");
  // Only the names are kept: the templates are looked up at each load, so they may be added after
  // the scene is registered.
  Register(name, [templates = roots->get<std::vector<std::string>>()] {
    for (auto& root : templates) Templates::Instantiate(root);
  });
}

void SceneManager::RegisterFolder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("scene folder not found: " + folder.string());
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      RegisterFile(entry.path().stem().string(), entry.path());
    }
  }
}

void SceneManager::LoadScene(const std::string& name) {
  if (!IsRegistered(name)) {
    ReportProgrammerError("LoadScene: no scene named " + name);
    return;
  }
  State().pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
  auto& state = State();
  auto it = state.builders.find(name);
  if (it == state.builders.end()) {
    ReportProgrammerError("LoadScene: no scene named " + name);
    return;
  }
  // The old components' exit hooks run here, while ActiveScene still gives the old name; Awake in
  // the new scene already sees the new one.
  World::Get().DestroySceneEntities();
  state.active = name;
  // A component that refuses its data (a designer table, a template field)
  // fails the load with the scene's name in front of its own message.
  try {
    // The batch closes inside the try block, so an exception from a waiting Awake gets the scene's
    // name as well.
    BatchScope batch(World::Get());
    it->second();
  } catch (const std::exception& e) {
    throw std::runtime_error("loading scene " + name + ": " + e.what());
  }
  Log::Info("Scene loaded: " + name);
  state.loaded.Invoke(name);
  if (!state.firstLoadDone) {
    // Set before the hooks run, so a hook added by another hook runs at once instead of waiting
    // for a first load that is already over.
    state.firstLoadDone = true;
    auto hooks = std::move(state.firstLoadHooks);
    state.firstLoadHooks.clear();
    for (auto& hook : hooks) hook();
  }
}

Task<> SceneManager::LoadSceneAsync(std::string name) {
  if (!IsRegistered(name)) throw std::invalid_argument("LoadSceneAsync: no scene named " + name);
  auto loaded = std::make_shared<bool>(false);
  // Any load ends the wait: the one asked for, or one that replaced it.
  auto subscription = SubscribeSceneLoaded([loaded](const std::string&) { *loaded = true; });
  // Asking for "A" here and for "B" later in the same frame leaves only B pending: B's load ends
  // the wait and the warning is logged.
  LoadScene(name);
  // A named awaiter: g++ 12 destroys captures of a temporary inside co_await twice.
  auto untilLoaded = WaitUntil([loaded] { return *loaded; });
  co_await untilLoaded;
  if (ActiveScene() != name) Log::Warning("LoadSceneAsync: " + name + " was replaced by " + ActiveScene());
}

const std::string& SceneManager::ActiveScene() { return State().active; }

Subscription SceneManager::SubscribeSceneLoaded(Listener listener) {
  return State().loaded.Subscribe(std::move(listener));
}
int SceneManager::AddSceneLoadedListener(Listener listener) { return State().loaded.Add(std::move(listener)); }
void SceneManager::RemoveSceneLoadedListener(int id) { State().loaded.Remove(id); }

void SceneManager::AddAfterFirstSceneLoadHook(std::function<void()> hook) {
  auto& state = State();
  if (state.firstLoadDone) {
    hook();
    return;
  }
  state.firstLoadHooks.push_back(std::move(hook));
}

void SceneManager::ProcessPendingLoad() {
  auto& state = State();
  if (state.pending.empty()) return;
  // Taken out before loading, so a LoadScene call made while the scene is being built stays in
  // `pending` for the next call.
  auto name = std::move(state.pending);
  state.pending.clear();
  LoadSceneNow(name);
}

}  // namespace engine
