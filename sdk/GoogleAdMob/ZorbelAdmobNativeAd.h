#pragma once
#include <memory>
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "platform/AdNetwork/AdNetwork.h"

namespace engine {
class Label;
class UiImage;
}  // namespace engine

namespace Zorbel::SDK::Ads {

// A designer-placed native ad: a panel, hidden until an ad has loaded, whose
// picture and texts are filled from the last loaded ad in the frame after it
// arrived. Its unit id comes from the account once the network is up.
class ZorbelAdmobNativeAd : public engine::Component {
 public:
  // Requests one native ad; the manual test screen's button calls it.
  void RequestNativeAd();

  std::shared_ptr<platform::NativeAd> nativeAd;
  std::string nativeId = platform::AdNetwork::TestUnitId(platform::AdFormat::Native);
  engine::Ref<engine::Entity> adNativePanel;
  engine::Ref<engine::UiImage> adIcon, adChoices;
  engine::Ref<engine::Label> adHeadline, adCallToAction, adAdvertiser, adBody;
  bool nativeAdLoaded = false;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string panelPath_, iconPath_, choicesPath_, headlinePath_, callToActionPath_, advertiserPath_, bodyPath_;
};

}  // namespace Zorbel::SDK::Ads
