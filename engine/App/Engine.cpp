#include "engine/App/Engine.h"

#include "engine/App/Input.h"
#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tasks/Task.h"
#include "engine/Tasks/Workers.h"
#include "engine/UI/UiTree.h"

namespace engine {
namespace detail {
// The stores of preferences, templates and sprites, each made beside its module.
std::shared_ptr<void> AdoptPreferences();  // takes over the store opened before the engine
std::shared_ptr<void> AdoptTemplates();
std::shared_ptr<void> AdoptSprites();
}  // namespace detail

namespace {
Engine* current = nullptr;
unsigned engines = 0;
}

Engine::Engine() : workers_(std::make_unique<WorkerPool>()) {
  if (current) ReportProgrammerError("a second Engine was created while one exists");
  current = this;
  serial_ = ++engines;
  Time::Bind(&time_);
  Input::Bind(&input_);
  owned_.push_back(detail::AdoptPreferences());
  owned_.push_back(detail::AdoptTemplates());
  owned_.push_back(detail::AdoptSprites());
  owned_.push_back(detail::AdoptSceneState());
  owned_.push_back(detail::AdoptUiReports());
  owned_.push_back(detail::Adopt<Scheduler>());
  owned_.push_back(detail::Adopt<World>());
  // Whatever was set outside any engine's life is not this engine's.
  detail::ResetPerEngineValues();
}

Engine::~Engine() {
  stopping_ = true;
  World::Get().BroadcastQuit();
  JoinPending();
  walking_ = true;
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) it->system->Shutdown();
  walking_ = false;
  // No worker runs past here; the tasks that awaited one are cancelled next.
  workers_->Shutdown();
  Scheduler::Get().Shutdown();
  World::Get().DestroyAll();
  Scheduler::Get().Shutdown();
  systems_.clear();
  pending_.clear();
  detail::ResetPerEngineValues();
  while (!owned_.empty()) owned_.pop_back();
  Input::Bind(nullptr);
  Time::Bind(nullptr);
  current = nullptr;
}

namespace detail {
namespace {
// Never destroyed: PerEngine statics of other files outlive any ordering.
std::vector<PerEngineSlot*>& Slots() {
  static auto* slots = new std::vector<PerEngineSlot*>();
  return *slots;
}
}  // namespace
PerEngineSlot::PerEngineSlot() { Slots().push_back(this); }
PerEngineSlot::~PerEngineSlot() { std::erase(Slots(), this); }
void ResetPerEngineValues() {
  for (auto* slot : Slots()) slot->Restore();
}
}  // namespace detail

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

// Focus and pause are the application's events, not the caller's: work that
// listeners start must not stop with whatever routine sent them (an offer wall
// closed by its scripted user gives the focus back from its own routine).
void Engine::SetFocus(bool focused) {
  detail::AmbientTokenScope outside(CancellationToken{});
  World::Get().BroadcastFocus(focused);
}
void Engine::SetPaused(bool paused) {
  detail::AmbientTokenScope outside(CancellationToken{});
  World::Get().BroadcastPause(paused);
}

FocusHold Engine::HoldFocus() {
  if (++focusHolds_ == 1) SetFocus(false);
  return FocusHold(serial_);
}

void Engine::GiveFocusBack() {
  // The last hold is still counted while its return is sent, so listeners can
  // tell the app's own focus events from the window's.
  if (focusHolds_ == 1 && !stopping_) SetFocus(true);
  --focusHolds_;
}

FocusHold& FocusHold::operator=(FocusHold&& other) noexcept {
  if (this != &other) {
    Release();
    engine_ = std::exchange(other.engine_, 0);
  }
  return *this;
}

void FocusHold::Release() {
  const auto engine = std::exchange(engine_, 0);
  // A hold that outlives its engine has nothing to give back.
  if (engine != 0 && Engine::Exists() && Engine::Get().serial_ == engine) Engine::Get().GiveFocusBack();
}

}  // namespace engine
