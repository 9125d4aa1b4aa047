#pragma once
#include "engine/Scene/Component.h"
#include "sdk/TestScreens/ScreenOperations.h"

namespace Zorbel::SDK::Ads {

// The Fyber offer-wall test screen: logs in when it first becomes active and
// opens the wall on demand.
class ZorbelFyberTest : public engine::Component {
 public:
  void Show();
  bool IsRunning() const { return operations_.IsRunning("Show"); }

 protected:
  void Start() override;

 private:
  TestScreens::ScreenOperations operations_;
};

}  // namespace Zorbel::SDK::Ads
