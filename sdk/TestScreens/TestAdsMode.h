#pragma once
#include <cstdint>
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "sdk/Ads/ZorbelResutlAds.h"
#include "sdk/TestScreens/ScreenOperations.h"

namespace Zorbel::SDK::Ads {
class ZorbelAdmobNativeAd;
}

namespace Zorbel::SDK::Ads::GoogleAdsMob {

// Sample save data of the manual test screen.
struct DataManager {
  std::string name;
  std::int64_t coin = 0;
  std::int32_t exp = 0;
  std::int32_t level = 0;

  std::string ToString() const;
};

// The manual SDK test screen: each operation runs one SDK call and writes a
// fixed text to the debug log, where the debug console shows it. Awaiting
// operations return at once and run on as routines of the screen.
class TestAdsMode : public engine::Component {
 public:
  void Login();
  void ShowVideo();
  void ShowUser();
  void ReceivedReward();
  void GetData();
  void SetData();
  void GetAdsId();
  void ShowToken();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowNativeAd();

  // The last rewarded video that succeeded on this screen.
  const ZorbelResutlAds& AdResult() const { return adResutl; }
  bool IsRunning(const std::string& operation) const { return operations_.IsRunning(operation); }

  // The native-ad view that ShowNativeAd loads; the scene sets it. Unset, ShowNativeAd only says so.
  engine::Ref<ZorbelAdmobNativeAd> zorbelAdmobNative;

 private:
  ZorbelResutlAds adResutl;
  TestScreens::ScreenOperations operations_;
};

}  // namespace Zorbel::SDK::Ads::GoogleAdsMob
