/*
 * Runs an advertisement cooldown as a coroutine that wakes once a second until the SDK reports no
 * time left, then frees the button. UpdateAdCountDown starts it and StopAdCountDown cancels it
 * through the source in State. The running flag and that source are set together at the start and
 * cleared together by CleanUp.
 */
#include "game/frontend/AdCountDown.h"

#include <optional>

#include "engine/Tasks/Cancellation.h"
#include "engine/Tasks/Scheduler.h"
#include "sdk/Modules/ZorbelSupport.h"

namespace game {

// Shared with the loop, so that the loop outlives neither its data nor a stop.
struct AdCountDown::State {
  engine::Ref<engine::Entity> countDownHub;
  engine::Ref<engine::Button> watchAdButton;
  engine::Ref<engine::Label> countDownText;
  std::string adRewardType;
  bool isRunning = false;
  std::optional<engine::CancellationSource> cts;

  int SecondsLeft() const { return Zorbel::SDK::Ads::ZorbelSupport::GetAdCountDownInfo(adRewardType); }
  void ShowFree() {
    if (auto* hub = countDownHub.Get()) hub->SetActive(false);
    if (auto* button = watchAdButton.Get()) button->SetInteractable(true);
  }
  void CleanUp() {
    isRunning = false;
    cts.reset();
  }
};

AdCountDown::AdCountDown(engine::Entity* countDownHub, engine::Button* watchAdButton, engine::Label* countDownText,
                         std::string adRewardType)
    : state_(std::make_shared<State>()) {
  state_->countDownHub = countDownHub ? countDownHub->MakeRef() : engine::Ref<engine::Entity>();
  state_->watchAdButton = engine::MakeRef(watchAdButton);
  state_->countDownText = engine::MakeRef(countDownText);
  state_->adRewardType = std::move(adRewardType);
}

AdCountDown::~AdCountDown() { StopAdCountDown(); }

bool AdCountDown::IsRunning() const { return state_->isRunning; }

std::string AdCountDown::FormatTime(int totalSeconds) {
  // 125 gives 2 and 5, "2m 5s". There is no hour part: 3600 gives "60m 0s".
  return std::to_string(totalSeconds / 60) + "m " + std::to_string(totalSeconds % 60) + "s";
}

engine::Task<> AdCountDown::UpdateAdCountDown() {
  // The coroutine frame holds its own share of State. The AdCountDown may be destroyed while this
  // is suspended, so everything below must use `state`, never `state_`.
  auto state = state_;
  if (state->isRunning) co_return;
  int s = state->SecondsLeft();
  if (s <= 0) {
    state->ShowFree();
    co_return;
  }
  state->isRunning = true;
  state->cts.emplace();
  if (auto* hub = state->countDownHub.Get()) hub->SetActive(true);
  if (auto* button = state->watchAdButton.Get()) button->SetInteractable(false);
  auto token = state->cts->Token();
  // Named first: g++ 12 destroys a lambda written as a temporary inside co_await twice.
  auto loop = [state, s]() mutable -> engine::Task<> {
    while (s > 0) {
      if (auto* text = state->countDownText.Get()) text->SetText(FormatTime(s));
      co_await engine::Delay(1.0, engine::Clock::Game);
      // Asked again instead of counted down, so a cooldown that changes meanwhile is followed.
      s = state->SecondsLeft();
    }
  };
  try {
    auto running = engine::RunWithCancellation(token, std::move(loop));
    co_await running;
  } catch (const engine::TaskCancelled&) {
    // Stopped: the hub and the button stay as they are.
    co_return;
  }
  state->ShowFree();
  // Only a natural end cleans up here. After a cancel StopAdCountDown does it; doing so in the
  // catch as well could clear a countdown started since.
  state->CleanUp();
}

void AdCountDown::StopAdCountDown() {
  // Cancel must come first, because CleanUp destroys the source. With no loop running there is no
  // source, so the destructor can call this at any time.
  if (state_->cts) state_->cts->Cancel();
  state_->CleanUp();
}

}  // namespace game
