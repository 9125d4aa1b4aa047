#pragma once
#include <string>

#include "engine/Scene/Entity.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"

namespace game {

// Stand-in for the cooldown display of a watch-advertisement button: without
// the SDK's cooldowns every button is free at once.
class AdCountDown {
 public:
  AdCountDown(engine::Entity* countDownHub, engine::Button* watchAdButton, engine::Label* countDownText,
              std::string adRewardType);

  engine::Task<> UpdateAdCountDown();
  void StopAdCountDown() {}

 private:
  engine::Ref<engine::Entity> countDownHub_;
  engine::Ref<engine::Button> watchAdButton_;
  engine::Ref<engine::Label> countDownText_;
  std::string adRewardType_;
};

}  // namespace game
