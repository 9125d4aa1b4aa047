#pragma once
#include <memory>
#include <vector>

#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "game/frontend/AdCountDown.h"
#include "game/frontend/popups/UIBase.h"

namespace game {

// The currency shop popup: a free rewarded ad for diamonds (cooldown
// "shopGemRewardCD"), the two offer walls when the account carries their
// keys, and the rows of ShopData that spend diamonds on the back-end.
class ShopUI : public UIBase {
 public:
  engine::Ref<engine::Button> freeDiamondRewardButton, tapjoyRewardButton, fyberRewardButton;
  engine::Ref<engine::Entity> countDownHub;
  engine::Ref<engine::Label> countDownText;
  engine::Ref<engine::Entity> tapjoyObject, fyberObject;
  std::unique_ptr<AdCountDown> timeCountDown;

  engine::Task<> Open() override;
  engine::Task<> OnFreeRewardButtonClicked();
  engine::Task<> OnTapjoyButtonClicked();
  engine::Task<> OnFyberRewardButtonClicked();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<engine::Subscription> clicks_;
};

}  // namespace game
