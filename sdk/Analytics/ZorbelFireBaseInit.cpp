/*
 * Brings the analytics service up and holds events until it is ready. Enqueue puts an event in the
 * live instance's queue, or in a per-engine early queue while there is none; Awake moves the early
 * ones over. Start launches a loop that retries until the service yields an app, then sets the
 * ready flag and drains the queue, oldest first, through ZorbelSupport::Analytics.
 */
#include "sdk/Analytics/ZorbelFireBaseInit.h"

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"

namespace Zorbel::SDK::Ads {

namespace {

engine::Ref<ZorbelFireBaseInit>& LiveInstance() {
  static engine::PerEngine<engine::Ref<ZorbelFireBaseInit>> instance;
  return *instance;
}

// Events logged before any instance exists; the first instance takes them over.
std::deque<FirebaseEventData>& EarlyEvents() {
  static engine::PerEngine<std::deque<FirebaseEventData>> events;
  return *events;
}

// Picks the LogEvent overload by the stored tag. A value that does not match its tag leaves the
// switch and goes out by name only, as a None event does.
void Send(const FirebaseEventData& event) {
  auto& analytics = ZorbelSupport::Analytics;
  const std::string parameterName = event.ParameterName.value_or("");
  const auto& value = event.ParameterValue;
  switch (event.ParamType) {
    case EventParamType::Int:
      if (auto* v = std::get_if<std::int32_t>(&value)) return analytics.LogEvent(event.Name, parameterName, *v);
      break;
    case EventParamType::Long:
      if (auto* v = std::get_if<std::int64_t>(&value)) return analytics.LogEvent(event.Name, parameterName, *v);
      break;
    case EventParamType::Double:
      if (auto* v = std::get_if<double>(&value)) return analytics.LogEvent(event.Name, parameterName, *v);
      break;
    case EventParamType::String:
      if (auto* v = std::get_if<std::string>(&value)) return analytics.LogEvent(event.Name, parameterName, *v);
      break;
    case EventParamType::None:
      break;
  }
  analytics.LogEvent(event.Name);
}

}  // namespace

ZorbelFireBaseInit* ZorbelFireBaseInit::Instance() { return LiveInstance().Get(); }

void ZorbelFireBaseInit::InitializeOnLoad() {
  if (Instance()) return;
  auto& entity = engine::World::Get().CreateEntity("Zorbel Analytics");
  engine::World::Get().DontDestroyOnLoad(entity);
  entity.AddComponent<ZorbelFireBaseInit>();
}

void ZorbelFireBaseInit::RegisterLoadHook() { engine::SceneManager::AddAfterFirstSceneLoadHook(&InitializeOnLoad); }

void ZorbelFireBaseInit::Enqueue(FirebaseEventData eventData) {
  if (auto* instance = Instance()) {
    instance->AddNotProcessEvent(std::move(eventData));
  } else {
    EarlyEvents().push_back(std::move(eventData));
  }
}

void ZorbelFireBaseInit::AddNotProcessEvent(FirebaseEventData eventData) {
  notProcessedEventNames.push_back(std::move(eventData));
}

void ZorbelFireBaseInit::LogNotProcessEvent() {
  if (notProcessedEventNames.empty()) return;
  // Taken off the queue before it is sent, because Send goes through LogEvent, which appends to
  // this same queue while the service is not ready.
  auto event = std::move(notProcessedEventNames.front());
  notProcessedEventNames.pop_front();
  Send(event);
}

void ZorbelFireBaseInit::Awake() {
  // A second instance removes its own entity and leaves the live reference and the early events
  // alone.
  if (Instance() && Instance() != this) {
    GetWorld().Destroy(GetEntity());
    return;
  }
  LiveInstance() = engine::MakeRef(this);
  GetWorld().DontDestroyOnLoad(GetEntity());
  auto& early = EarlyEvents();
  for (auto& event : early) notProcessedEventNames.push_back(std::move(event));
  // Moving the events out leaves emptied entries behind; without the clear, a later instance would
  // queue them again.
  early.clear();
}

void ZorbelFireBaseInit::Start() {
  // Keeps a duplicate rejected in Awake from running a second initialization loop.
  if (Instance() != this) return;
  StartRoutine([this] { return InitializeLoop(); });
}

void ZorbelFireBaseInit::OnDestroy() {
  // Only the live instance clears the reference, so destroying a duplicate does not unregister the
  // one in use.
  if (LiveInstance().Get() == this) LiveInstance().Reset();
}

engine::Task<void> ZorbelFireBaseInit::InitializeLoop() {
  while (!isFirebaseInitialized_) {
    auto status = co_await platform::AnalyticsService::EnsureDependenciesAsync();
    if (status != platform::ServiceStatus::Available) {
      isFirebaseInitialized_ = false;
      engine::Log::Error("Firebase initialization failed: " + std::string(platform::ToString(status)));
      // The duration is in milliseconds and Delay takes seconds, so 500 would wait half a second.
      co_await engine::Delay(DefaultAwaitDuration / 1000.0, engine::Clock::Real);
      continue;
    }
    m_App = platform::AnalyticsService::DefaultApp();
    // The flag must be set before the drain below: while it is false, LogEvent would put each
    // event back in the queue and the drain would never end.
    isFirebaseInitialized_ = m_App != nullptr;
    if (!isFirebaseInitialized_) {
      co_await engine::Delay(DefaultAwaitDuration / 1000.0, engine::Clock::Real);
      continue;
    }
    engine::Log::Info("Firebase Initialized Successfully");
    while (!notProcessedEventNames.empty()) LogNotProcessEvent();
  }
}

}  // namespace Zorbel::SDK::Ads
