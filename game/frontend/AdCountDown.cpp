#include "game/frontend/AdCountDown.h"

namespace game {

AdCountDown::AdCountDown(engine::Entity* countDownHub, engine::Button* watchAdButton, engine::Label* countDownText,
                         std::string adRewardType)
    : countDownHub_(countDownHub ? countDownHub->MakeRef() : engine::Ref<engine::Entity>()),
      watchAdButton_(engine::MakeRef(watchAdButton)),
      countDownText_(engine::MakeRef(countDownText)),
      adRewardType_(std::move(adRewardType)) {}

engine::Task<> AdCountDown::UpdateAdCountDown() {
  if (auto* hub = countDownHub_.Get()) hub->SetActive(false);
  if (auto* button = watchAdButton_.Get()) button->SetInteractable(true);
  co_return;
}

}  // namespace game
