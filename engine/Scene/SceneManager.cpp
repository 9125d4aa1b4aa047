#include "engine/Scene/SceneManager.h"

#include "engine/Core/Log.h"
#include "engine/Scene/World.h"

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

SceneState& State() {
  static SceneState state;
  return state;
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { State().builders[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return State().builders.count(name) > 0; }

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
  World::Get().DestroySceneEntities();
  state.active = name;
  {
    BatchScope batch(World::Get());
    it->second();
  }
  Log::Info("Scene loaded: " + name);
  state.loaded.Invoke(name);
  if (!state.firstLoadDone) {
    state.firstLoadDone = true;
    auto hooks = std::move(state.firstLoadHooks);
    state.firstLoadHooks.clear();
    for (auto& hook : hooks) hook();
  }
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
  auto name = std::move(state.pending);
  state.pending.clear();
  LoadSceneNow(name);
}

void SceneManager::Reset() {
  auto& state = State();
  state.loaded.Clear();
  state.firstLoadHooks.clear();
  state.active.clear();
  state.pending.clear();
  state.firstLoadDone = false;
}

}  // namespace engine
