/*
 * Fills a designer-placed panel with a native ad in two steps joined by a flag. The load callback
 * stores the ad and raises nativeAdLoaded, and the next Update copies its pictures and texts into
 * the views and registers those views with the ad. Awake resolves the views from paths read by
 * LoadFields, so the fields must be loaded first. A routine started there swaps the test unit id
 * for the account's own.
 */
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"

#include "engine/Core/Log.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiImage.h"
#include "engine/UI/UiTree.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelUser.h"

namespace Zorbel::SDK::Ads {

namespace {

// An empty path, a path that leads nowhere and an object without a T all hand null to MakeRef, so
// each use tests Get() first and a layout may leave views out.
template <class T>
engine::Ref<T> Find(engine::Entity& root, const std::string& path) {
  auto* entity = path.empty() ? nullptr : engine::detail::FindByPath(root, path);
  return engine::MakeRef(entity ? entity->GetComponent<T>() : nullptr);
}
}  // namespace

void ZorbelAdmobNativeAd::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "ZorbelAdmobNativeAd");
  reader.Read("adNativePanel", panelPath_);
  reader.Read("adIcon", iconPath_);
  reader.Read("adChoices", choicesPath_);
  reader.Read("adHeadline", headlinePath_);
  reader.Read("adCallToAction", callToActionPath_);
  reader.Read("adAdvertiser", advertiserPath_);
  reader.Read("adBody", bodyPath_);
}

void ZorbelAdmobNativeAd::Awake() {
  auto& root = GetEntity();
  if (auto* panel = panelPath_.empty() ? nullptr : engine::detail::FindByPath(root, panelPath_)) {
    adNativePanel = panel->MakeRef();
  }
  adIcon = Find<engine::UiImage>(root, iconPath_);
  adChoices = Find<engine::UiImage>(root, choicesPath_);
  adHeadline = Find<engine::Label>(root, headlinePath_);
  adCallToAction = Find<engine::Label>(root, callToActionPath_);
  adAdvertiser = Find<engine::Label>(root, advertiserPath_);
  adBody = Find<engine::Label>(root, bodyPath_);
  // The panel is hidden before either wait. Network and account can become ready in either order,
  // and a wait is skipped when its condition already holds. Until both hold, nativeId keeps the
  // test id, and it also stays when the account has no adMob record.
  StartRoutine([this]() -> engine::Task<> {
    if (auto* panel = adNativePanel.Get()) panel->SetActive(false);
    auto installed = []() -> bool { return GoogleAdsMob::ZorbelAdModAd::IsInstall; };
    auto hasAccount = [] { return ZorbelLoginSupport::User() != nullptr; };
    if (!installed()) {
      auto awaiter = engine::WaitUntil(installed);
      co_await awaiter;
    }
    if (!hasAccount()) {
      auto awaiter = engine::WaitUntil(hasAccount);
      co_await awaiter;
    }
    auto* user = ZorbelLoginSupport::User();
    if (user && user->adMob) nativeId = user->adMob->nativeId.value_or("");
  });
}

void ZorbelAdmobNativeAd::RequestNativeAd() {
  platform::AdNetwork::LoadNative(
      nativeId, platform::AdRequest{},
      [self = engine::MakeRef(this)](std::shared_ptr<platform::NativeAd> ad, std::optional<platform::AdError> error) {
        auto* view = self.Get();
        if (!view) return;
        // A failed load returns before touching any state, so an earlier ad and its panel stay as
        // they were.
        if (!ad || error) {
          engine::Log::Info("Native ad failed to load" + (error ? error->ToString() : std::string()));
          return;
        }
        engine::Log::Info("Native ad loaded");
        view->nativeAd = ad;
        view->nativeAdLoaded = true;
        if (auto* panel = view->adNativePanel.Get()) panel->SetActive(true);
      });
}

void ZorbelAdmobNativeAd::Update() {
  if (!nativeAdLoaded || !nativeAd) return;
  // Lowered before the fill, so each loaded ad is applied once and later frames return at the
  // check above. Two ads arriving before one Update leave just the later one to show.
  nativeAdLoaded = false;
  if (auto* icon = adIcon.Get()) icon->SetSprite(nativeAd->image);
  if (auto* choices = adChoices.Get()) choices->SetSprite(nativeAd->adChoicesLogo);
  if (auto* label = adHeadline.Get()) label->SetText(nativeAd->headline);
  if (auto* label = adAdvertiser.Get()) label->SetText(nativeAd->advertiser);
  if (auto* label = adCallToAction.Get()) label->SetText(nativeAd->callToAction);
  if (auto* label = adBody.Get()) label->SetText(nativeAd->body);
  // The network counts the impression and the taps on the objects that show the ad.
  using platform::NativeAsset;
  auto enrol = [this](NativeAsset asset, engine::Component* view) {
    if (view) nativeAd->RegisterView(asset, view->GetEntity());
  };
  enrol(NativeAsset::Icon, adIcon.Get());
  enrol(NativeAsset::AdChoicesLogo, adChoices.Get());
  enrol(NativeAsset::Headline, adHeadline.Get());
  enrol(NativeAsset::CallToAction, adCallToAction.Get());
  enrol(NativeAsset::Advertiser, adAdvertiser.Get());
}

}  // namespace Zorbel::SDK::Ads
