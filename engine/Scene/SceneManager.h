#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Listeners.h"
#include "engine/Tasks/Task.h"

namespace engine {

namespace detail {
// The registered scenes and load state, made for each Engine (see EngineOwned.h).
std::shared_ptr<void> AdoptSceneState();
}  // namespace detail

// Named scenes made by registered builder functions or described by JSON
// files. Loading a scene replaces every loaded entity except those kept with
// DontDestroyOnLoad.
//
// A scene file lists the templates of its root objects, built in order:
//   {"roots": ["Main Camera", "Background", "GamePlay"]}
class SceneManager {
 public:
  using Builder = std::function<void()>;
  using Listener = std::function<void(const std::string&)>;

  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);
  // Registers the scene described by `file`, read now; throws std::runtime_error
  // naming the file when it cannot be read or lists no "roots".
  static void RegisterFile(const std::string& name, const std::filesystem::path& file);
  // Registers every *.json file of `folder` under its name without ".json".
  static void RegisterFolder(const std::filesystem::path& folder);
  // Loads at the end of the current frame (or at once before the first frame).
  static void LoadScene(const std::string& name);
  static void LoadSceneNow(const std::string& name);
  // Loads at the end of the current frame and resumes once the scene is built
  // (or once another load requested meanwhile has replaced it). Fails with
  // std::invalid_argument for a name that is not registered.
  static Task<> LoadSceneAsync(std::string name);
  static const std::string& ActiveScene();
  // Called with the scene's name after each load. Subscribe's answer removes
  // the listener when it goes; Add returns an id for Remove.
  [[nodiscard]] static Subscription SubscribeSceneLoaded(Listener listener);
  static int AddSceneLoadedListener(Listener listener);
  static void RemoveSceneLoadedListener(int id);
  // Runs once, right after the first scene has loaded.
  static void AddAfterFirstSceneLoadHook(std::function<void()> hook);

  // Called by the engine at the end of each frame.
  static void ProcessPendingLoad();
};

}  // namespace engine
