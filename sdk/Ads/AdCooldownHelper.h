#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads {

// The account's rewarded-ad cooldowns: cooldown key -> seconds left, counted
// down by one per second of unscaled frame time while any is above zero.
class AdCooldownHelper {
 public:
  AdCooldownHelper();
  ~AdCooldownHelper();
  AdCooldownHelper(const AdCooldownHelper&) = delete;
  AdCooldownHelper& operator=(const AdCooldownHelper&) = delete;

  // Merges {key: seconds, ...} in the object's own key order; starts the
  // countdown when none is running. A value that is no 32-bit whole number
  // throws; keys merged before it stay.
  void AssignData(const nlohmann::ordered_json& adCountDownInfo);
  // The same for an object whose keys are already sorted.
  void AssignData(const nlohmann::json& adCountDownInfo);
  // Seconds stored for the key, or -1 when the table has no such key.
  std::int32_t GetCooldown(const std::string& key) const;
  bool IsCounting() const;

 private:
  struct State {
    std::map<std::string, std::int32_t> coolDownData;
  };
  void StartCooldownUpdate();
  static engine::Task<> UpdateCooldownsAsync(std::shared_ptr<State> state);

  // Shared with the running countdown so that it never outlives its data.
  std::shared_ptr<State> state_;
  std::optional<engine::Task<>> updateTask;
  std::optional<engine::CancellationSource> cancellationTokenSource;
};

}  // namespace Zorbel::SDK::Ads
