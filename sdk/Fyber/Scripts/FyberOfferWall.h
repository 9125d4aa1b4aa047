#pragma once
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads {

// The app-id offer wall as the game sees it, behind ZorbelSupport::fyberOfferWall:
// one showing as a task that reports the opening to the back-end.
class FyberOfferWall {
 public:
  // The current account carries the wall's key record; false without an account.
  bool isHas() const;
  // True when the player has been on the wall and closed it; false otherwise.
  engine::Task<bool> ShowAsync();
};

}  // namespace Zorbel::SDK::Ads
