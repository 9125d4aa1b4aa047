#pragma once
#include <deque>

#include "platform/Analytics/AnalyticsService.h"
#include "sdk/Analytics/FirebaseEventData.h"
#include "engine/Scene/Component.h"

namespace Zorbel::SDK::Ads {

// Waits until the analytics service is available, retrying every
// DefaultAwaitDuration ms of real time, then sends the events queued meanwhile.
// One instance at most, on the persistent object "Zorbel Analytics".
class ZorbelFireBaseInit : public engine::Component {
 public:
  static constexpr int DefaultAwaitDuration = 3000;

  // The live instance, or null.
  static ZorbelFireBaseInit* Instance();
  // Creates the persistent object and its component; run once after the first scene load.
  static void InitializeOnLoad();
  // Registers InitializeOnLoad with the scene manager; call before the first scene loads.
  static void RegisterLoadHook();
  // Queues on the live instance, or holds the event until one exists.
  static void Enqueue(FirebaseEventData eventData);

  bool IsFirebaseInitialized() const { return isFirebaseInitialized_; }
  void AddNotProcessEvent(FirebaseEventData eventData);
  // Takes the oldest queued event off and sends it.
  void LogNotProcessEvent();

  const platform::AnalyticsApp* m_App = nullptr;
  std::deque<FirebaseEventData> notProcessedEventNames;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> InitializeLoop();
  bool isFirebaseInitialized_ = false;
};

}  // namespace Zorbel::SDK::Ads
