#include "engine/App/Engine.h"

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"

namespace engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine() {
  if (current) ReportProgrammerError("a second Engine was created while one exists");
  current = this;
  Time::Reset();
  Input::Reset();
  SceneManager::Reset();
}

Engine::~Engine() {
  World::Get().BroadcastQuit();
  JoinPending();
  walking_ = true;
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->system->Shutdown();
  walking_ = false;
  Scheduler::Get().Shutdown();
  World::Get().DestroyAll();
  Scheduler::Get().Shutdown();
  systems_.clear();
  pending_.clear();
  SceneManager::Reset();
  Time::Reset();
  current = nullptr;
}

Engine& Engine::Get() { return *current; }
bool Engine::Exists() { return current != nullptr; }

void Engine::JoinPending() {
  for (auto& entry : pending_) systems_.push_back(std::move(entry));
  pending_.clear();
}

void Engine::RunFrame(float unscaledSeconds) {
  // Systems added from anywhere inside the frame wait in pending_ until its end,
  // also when something in the frame throws.
  struct Walk {
    Engine& engine;
    explicit Walk(Engine& e) : engine(e) { engine.walking_ = true; }
    ~Walk() {
      engine.walking_ = false;
      engine.JoinPending();
    }
  } walk(*this);
  auto& world = World::Get();
  Time::Advance(unscaledSeconds);
  for (auto& e : systems_) e.system->BeginFrame();

  // Physics runs on scaled time in fixed steps; a bounded catch-up keeps a
  // slow frame from snowballing.
  const float step = Time::FixedDeltaTime();
  fixedAccumulator_ += Time::DeltaTime();
  for (int steps = 0; fixedAccumulator_ + 1e-6f >= step && steps < 8; ++steps) {
    world.RunFixedUpdates();
    for (auto& e : systems_) e.system->FixedStep(step);
    fixedAccumulator_ -= step;
  }
  if (fixedAccumulator_ > step) fixedAccumulator_ = 0.f;

  for (auto& e : systems_) e.system->PreUpdate();
  world.RunStartsAndUpdates();
  Scheduler::Get().Tick();
  for (auto& e : systems_) e.system->PostUpdate();
  world.RunLateUpdates();
  for (auto& e : systems_) e.system->PreRender();
  for (auto& e : systems_) e.system->Render();
  world.FlushDestroyed();
  SceneManager::ProcessPendingLoad();
  for (auto& e : systems_) e.system->EndFrame();
  Input::EndFrame();
}

void Engine::SetFocus(bool focused) { World::Get().BroadcastFocus(focused); }
void Engine::SetPaused(bool paused) { World::Get().BroadcastPause(paused); }

}  // namespace engine
