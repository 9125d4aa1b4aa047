/*
 * Connects the buttons of the game-over view to the play manager and to the rewarded
 * advertisement. Awake resolves the names that LoadFields stored, subscribes the clicks and starts
 * the advertisement countdown. Watching to the reward sets hasWatchedRewardAd, which RestartGame
 * and BackToHome receive later and use to leave out their interstitial.
 */
#include "game/gameplay/GameEndPanel.h"

#include "sdk/Modules/ZorbelSupport.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/World.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/CurrencyManager.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/SceneLookup.h"

namespace game {
void GameEndPanel::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "GameEndPanel");
  reader.Read("RestartButton", restartName_);
  reader.Read("BackToHomeButton", homeName_);
  reader.Read("WatchAdButton", watchName_);
  reader.Read("ShopButton", shopName_);
  reader.Read("countDownHub", hubName_);
  reader.Read("countDownText", textName_);
}

void GameEndPanel::Awake() {
  RestartButton = FindComponentInScene<engine::Button>(restartName_);
  BackToHomeButton = FindComponentInScene<engine::Button>(homeName_);
  WatchAdButton = FindComponentInScene<engine::Button>(watchName_);
  ShopButton = FindComponentInScene<engine::Button>(shopName_);
  // A hub that is not found leaves the reference empty, and the countdown below is then given a
  // null pointer for it.
  if (auto* hub = FindInScene(hubName_)) countDownHub = hub->MakeRef();
  countDownText = FindComponentInScene<engine::Label>(textName_);

  hasWatchedRewardAd = false;
  // The click handlers capture this, so the subscriptions must not live longer than the panel;
  // OnDestroy drops them as well.
  clicks_.clear();
  // Each leave passes the flag as it is at the moment of the press.
  if (auto* button = RestartButton.Get()) {
    clicks_.push_back(button->SubscribeClick([this] {
      if (auto* manager = GamePlayManager::instance.Get()) manager->RestartGame(hasWatchedRewardAd).Forget();
    }));
  }
  if (auto* button = BackToHomeButton.Get()) {
    clicks_.push_back(button->SubscribeClick([this] {
      if (auto* manager = GamePlayManager::instance.Get()) manager->BackToHome(hasWatchedRewardAd).Forget();
    }));
  }
  if (auto* button = WatchAdButton.Get()) {
    clicks_.push_back(button->SubscribeClick([this] { WatchAdOnGameEndPanel().Forget(); }));
  }
  if (auto* button = ShopButton.Get()) {
    clicks_.push_back(button->SubscribeClick([] {
      if (auto* manager = GamePlayManager::instance.Get()) manager->OpenShop();
    }));
  }
  // Built after the lookups, because it is given the objects they found.
  adCountDown = std::make_unique<AdCountDown>(countDownHub.Get(), WatchAdButton.Get(), countDownText.Get(), "gameplayCD");
  adCountDown->UpdateAdCountDown().Forget();
}

// Starts the advertisement and returns without waiting for it. The reward can arrive much later,
// so the callback holds a reference to the panel rather than this and checks it before use.
engine::Task<> GameEndPanel::WatchAdOnGameEndPanel() {
  auto panel = engine::MakeRef(this);
  auto onReward = [panel] {
    auto* self = panel.Get();
    if (!self) return;
    self->hasWatchedRewardAd = true;
    CurrencyManager::Instance().IncreaseCoin(50);
    // The account is reloaded so that the countdown shows the new cooldown;
    // a failed reload leaves the coins added.
    engine::RunAsync([panel]() -> engine::Task<> {
      co_await Zorbel::SDK::Ads::ZorbelSupport::RefreshUserAsync();
      // Checked a second time, since the panel can be destroyed while the account is being
      // reloaded.
      if (auto* shown = panel.Get()) shown->adCountDown->UpdateAdCountDown().Forget();
    }).Forget();
  };
  AdManager::Instance().ShowVideoRewardAsync(onReward, nullptr, "gameplayCD").Forget();
  co_return;
}

}  // namespace game
