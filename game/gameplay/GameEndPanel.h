#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "game/frontend/AdCountDown.h"

namespace game {

// The buttons of the game-over view: restart, home, and a rewarded
// advertisement that pays 50 coins under the cooldown "gameplayCD".
class GameEndPanel : public engine::Component {
 public:
  engine::Ref<engine::Button> RestartButton;
  engine::Ref<engine::Button> BackToHomeButton;
  engine::Ref<engine::Button> WatchAdButton;
  engine::Ref<engine::Button> ShopButton;  // optional: opens the knife shop
  engine::Ref<engine::Entity> countDownHub;
  engine::Ref<engine::Label> countDownText;
  std::unique_ptr<AdCountDown> adCountDown;
  bool hasWatchedRewardAd = false;

  // Each field names an entity of the scene.
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnDestroy() override { clicks_.clear(); }

 private:
  engine::Task<> WatchAdOnGameEndPanel();
  std::string restartName_ = "RestartButton", homeName_ = "BackToHomeButton", watchName_ = "WatchAdButton";
  std::string shopName_, hubName_, textName_;
  // The buttons are scene objects that may outlive the panel: its clicks go with it.
  std::vector<engine::Subscription> clicks_;
};

}  // namespace game
