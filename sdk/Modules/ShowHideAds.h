#pragma once
#include "engine/Scene/Component.h"

namespace Zorbel::SDK::Ads {

// Shows its object only for accounts that carry advertising keys: each time it
// becomes active it waits for the first log-in attempt to have made an account,
// then keeps the object active if the account has an AdMob or ironSource record
// and switches it off otherwise.
class ShowHideAds : public engine::Component {
 protected:
  void OnEnable() override;
};

}  // namespace Zorbel::SDK::Ads
