#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Core/Listeners.h"

namespace engine {

// Named scenes made by registered builder functions. Loading a scene replaces
// every loaded entity except those kept with DontDestroyOnLoad.
class SceneManager {
 public:
  using Builder = std::function<void()>;
  using Listener = std::function<void(const std::string&)>;

  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);
  // Loads at the end of the current frame (or at once before the first frame).
  static void LoadScene(const std::string& name);
  static void LoadSceneNow(const std::string& name);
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
  static void Reset();
};

}  // namespace engine
