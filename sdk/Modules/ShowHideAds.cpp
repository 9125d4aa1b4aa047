#include "sdk/Modules/ShowHideAds.h"

#include "engine/Scene/Entity.h"
#include "sdk/Modules/ZorbelSupport.h"

namespace Zorbel::SDK::Ads {

void ShowHideAds::OnEnable() {
  StartRoutine([this]() -> engine::Task<> {
    auto hasAccount = [] { return ZorbelSupport::GetUser() != nullptr; };
    if (!hasAccount()) {
      auto awaiter = engine::WaitUntil(hasAccount);
      co_await awaiter;
    }
    GetEntity().SetActive(ZorbelSupport::IsHasAds());
  });
}

}  // namespace Zorbel::SDK::Ads
