#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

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
};

}  // namespace Zorbel::SDK::Ads
