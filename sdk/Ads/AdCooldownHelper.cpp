/*
 * Holds cooldown seconds by key and lowers them with a single engine task. AssignData merges new
 * values and starts the task when none is running; GetCooldown reads the same table the task
 * writes.
 */
#include "sdk/Ads/AdCooldownHelper.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "sdk/Modules/JsonRead.h"
#include "engine/Tasks/Scheduler.h"

namespace Zorbel::SDK::Ads {

AdCooldownHelper::AdCooldownHelper() : state_(std::make_shared<State>()) {}

AdCooldownHelper::~AdCooldownHelper() {
  // Ends the wait of a countdown still running when the helper goes away.
  if (cancellationTokenSource) cancellationTokenSource->Cancel();
}

void AdCooldownHelper::AssignData(const nlohmann::ordered_json& adCountDownInfo) {
  if (!adCountDownInfo.is_object()) throw std::runtime_error("cooldown data must be an object: " + adCountDownInfo.dump());
  for (auto& [key, value] : adCountDownInfo.items()) state_->coolDownData[key] = detail::ToInt32(nlohmann::json(value));
  // A running countdown needs no restart: it walks the whole table on each tick and picks up
  // merged keys.
  if (!IsCounting()) StartCooldownUpdate();
}

void AdCooldownHelper::AssignData(const nlohmann::json& adCountDownInfo) { AssignData(nlohmann::ordered_json(adCountDownInfo)); }

std::int32_t AdCooldownHelper::GetCooldown(const std::string& key) const {
  auto it = state_->coolDownData.find(key);
  return it == state_->coolDownData.end() ? -1 : it->second;
}

bool AdCooldownHelper::IsCounting() const { return updateTask && !updateTask->IsDone(); }

void AdCooldownHelper::StartCooldownUpdate() {
  if (cancellationTokenSource) cancellationTokenSource->Cancel();
  cancellationTokenSource.emplace();
  updateTask = engine::RunWithCancellation(cancellationTokenSource->Token(), [this] { return UpdateCooldownsAsync(state_); });
}

engine::Task<> AdCooldownHelper::UpdateCooldownsAsync(std::shared_ptr<State> state) {
  auto anyRunning = [&] {
    for (auto& [key, seconds] : state->coolDownData) {
      if (seconds > 0) return true;
    }
    return false;
  };
  // With a = 2 and b = 1, one tick leaves 1 and 0, the next leaves 0 and 0, and the task ends.
  // Zero and negative values are never lowered, and the next AssignData starts a new task.
  while (anyRunning()) {
    // Unscaled, so a paused game still counts; a cancelled wait ends the task.
    co_await engine::Delay(1.0, engine::Clock::Real);
    std::vector<std::string> keys;
    for (auto& [key, seconds] : state->coolDownData) keys.push_back(key);
    for (auto& key : keys) {
      auto& seconds = state->coolDownData[key];
      if (seconds > 0) --seconds;
    }
  }
}

}  // namespace Zorbel::SDK::Ads
