#pragma once
#include <memory>
#include <string>

#include "engine/Scene/Entity.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"

namespace game {

// The cooldown of a watch-advertisement button: while the SDK's cooldown of
// `adRewardType` runs, the hub shows the time left (re-read every second of
// game time) and the button is not interactable.
class AdCountDown {
 public:
  AdCountDown(engine::Entity* countDownHub, engine::Button* watchAdButton, engine::Label* countDownText,
              std::string adRewardType);
  // Stops a running loop: an owner that goes takes its countdown with it.
  ~AdCountDown();
  AdCountDown(const AdCountDown&) = delete;
  AdCountDown& operator=(const AdCountDown&) = delete;

  // Starts the loop when none runs; callers do not await it.
  engine::Task<> UpdateAdCountDown();
  // Ends the loop at once, leaving the hub and the button as they are.
  void StopAdCountDown();
  bool IsRunning() const;

  // "2m 5s": whole minutes and seconds, no leading zeros.
  static std::string FormatTime(int totalSeconds);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace game
