#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace Zorbel::SDK::Ads {

// The result of every account operation.
struct ZorbelResultRequest {
  bool isSuccess = false;
  std::optional<std::string> code;
  std::optional<std::string> message;
  std::int32_t coin = -1;  // -1: not given
  std::int32_t exp = -1;   // -1: not given

  // Reads "isSuccess" and the "success" object of a reply envelope; "data" is the caller's.
  static ZorbelResultRequest Parse(const nlohmann::json& reply);
  static ZorbelResultRequest CreateResultFail(std::optional<std::string> error);
  static ZorbelResultRequest CreateResultSuccess();
  std::string ToString() const;
};

}  // namespace Zorbel::SDK::Ads
