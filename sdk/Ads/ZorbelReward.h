#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/Tasks/Task.h"
#include "sdk/Networld/ZorbelResultRequest.h"

namespace Zorbel::SDK::Ads {

// One reward granted by the back-end.
struct ZorbelReward {
  std::string id;
  std::int32_t amount = 0;
  bool isReceived = false;
  std::string user;
  bool isSuccess = false;

  // Missing members give the defaults; a member of the wrong type throws.
  static ZorbelReward FromJson(const nlohmann::json& object);
  std::string ToString() const;

  // Tells the back-end that the reward has reached the player; a confirmed
  // reply marks it received and carries the new coin or exp total. No record
  // for a transfer that neither succeeded nor failed; ends with an exception
  // on a reply that is not a JSON object. The reward must outlive the task.
  engine::Task<std::optional<ZorbelResultRequest>> ReceivedAsync();
};

}  // namespace Zorbel::SDK::Ads
