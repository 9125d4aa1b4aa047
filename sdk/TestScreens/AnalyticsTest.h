#pragma once
#include "engine/Scene/Component.h"
#include "sdk/TestScreens/ScreenOperations.h"

// The analytics test screen: logs in, then sends the event "Login" about the
// outcome (the log-in has already sent its own).
class AnalyticsTest : public engine::Component {
 public:
  void SendEvent();
  bool IsRunning() const { return operations_.IsRunning("SendEvent"); }

 private:
  Zorbel::SDK::Ads::TestScreens::ScreenOperations operations_;
};
