#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/App/Input.h"
#include "engine/Core/Time.h"

namespace engine {

class WorkerPool;

// An engine service that takes part in the frame (physics, tweens, drawing,
// network pumps, stored preferences). Each hook runs at its place in the
// frame order written down in engine/README.md.
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void BeginFrame() {}            // after input, before anything else
  virtual void FixedStep(float /*dt*/) {} // after the components' FixedUpdate, per fixed step
  virtual void PreUpdate() {}             // before Start/Update
  virtual void PostUpdate() {}            // after Update and task resumption
  virtual void PreRender() {}             // after LateUpdate, before any system's Render
  virtual void Render() {}                // after PreRender
  virtual void EndFrame() {}              // after destruction and scene loads
  virtual void Shutdown() {}
};

class Engine;

// The application's focus taken by one of its own full-screen activities (an
// offer wall): on a phone the app loses its focus while such an activity is up
// and regains it when it closes. Taking the first hold sends focus lost; giving
// the last one back (Release, or the destructor) sends focus regained, unless
// the engine is shutting down. Move-only; an empty hold gives nothing back.
class FocusHold {
 public:
  FocusHold() = default;
  FocusHold(FocusHold&& other) noexcept : engine_(std::exchange(other.engine_, 0)) {}
  FocusHold& operator=(FocusHold&& other) noexcept;
  FocusHold(const FocusHold&) = delete;
  FocusHold& operator=(const FocusHold&) = delete;
  ~FocusHold() { Release(); }

  void Release();
  bool Held() const { return engine_ != 0; }

 private:
  friend class Engine;
  explicit FocusHold(unsigned engine) : engine_(engine) {}
  // Which engine, by its serial: a later one may live at the same address.
  unsigned engine_ = 0;
};

// Owns the frame loop and the state it runs on: time, input, the stored
// preferences, templates and sprites, the scenes, the world, the scheduler
// and the systems, made and ended in the order engine/README.md writes down. One engine at a time; a new one starts from a
// fresh state, so tests make one each.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  // Runs one frame that lasted `unscaledSeconds` of real time.
  void RunFrame(float unscaledSeconds);

  // Adds a system; it takes part from the next hook on. One added while the
  // frame runs its systems (from a hook, a component or a task) joins at the
  // end of that frame, so the list is never grown while it is walked; it is
  // found by GetSystem at once.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    Entry entry{std::type_index(typeid(T)), std::move(system)};
    (walking_ ? pending_ : systems_).push_back(std::move(entry));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (auto* list : {&systems_, &pending_}) {
      for (auto& [type, system] : *list) {
        if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
      }
    }
    return nullptr;
  }

  // The window's focus: sent to every component, each call (the window
  // driver's focus events; tests call it too).
  void SetFocus(bool focused);
  void SetPaused(bool paused);
  // Takes the application's focus for an in-app activity (see FocusHold).
  FocusHold HoldFocus();
  // An in-app activity holds the focus, or is giving it back right now: focus
  // events sent meanwhile are the app's own, not the window's.
  bool FocusHeldInApp() const { return focusHolds_ > 0; }

  // The worker threads of RunOnWorker, joined when the engine ends.
  WorkerPool& Workers() { return *workers_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

 private:
  struct Entry {
    std::type_index type;
    std::unique_ptr<FrameSystem> system;
  };
  void JoinPending();

  std::unique_ptr<WorkerPool> workers_;
  // Made in this order, ended in the reverse one (after the systems).
  detail::TimeState time_;
  detail::InputState input_;
  std::vector<std::shared_ptr<void>> owned_;

  std::vector<Entry> systems_;
  std::vector<Entry> pending_;  // added while walking_, joined at the frame's end
  bool walking_ = false;
  float fixedAccumulator_ = 0.f;
  bool quitRequested_ = false;
  bool stopping_ = false;
  unsigned serial_ = 0;
  int focusHolds_ = 0;
  friend class FocusHold;
  void GiveFocusBack();
};

}  // namespace engine
