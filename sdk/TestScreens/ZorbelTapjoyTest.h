#pragma once
#include <string>

#include "engine/Scene/Component.h"
#include "sdk/TestScreens/ScreenOperations.h"

namespace Zorbel::SDK::Ads::Tabjoy {

// The Tapjoy offer-wall test screen: logs in and opens the wall on demand.
class ZorbelTapjoyTest : public engine::Component {
 public:
  void Login();
  void ShowOfferWall();
  bool IsRunning(const std::string& operation) const { return operations_.IsRunning(operation); }

 private:
  TestScreens::ScreenOperations operations_;
};

}  // namespace Zorbel::SDK::Ads::Tabjoy
