#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Zorbel::SDK::Ads {

// Reads the expiry out of the back-end's bearer token (three Base64url parts
// joined by dots, the middle one a JSON object with "exp" in Unix seconds).
// The signature is never checked on the device.
class JwtUtility {
 public:
  // The payload as JSON text, or absent (logged) unless there are exactly three
  // parts; throws when the payload is not Base64url or not valid JSON.
  static std::optional<std::string> DecodeJwt(const std::string& token);
  // Base64url, padding restored; throws std::runtime_error on bad input.
  static std::string Base64UrlDecode(std::string text);
  // True exactly when "exp" is before the current UTC second; throws on a token
  // DecodeJwt rejects or a payload without a numeric "exp".
  static bool IsTokenExpired(const std::string& jwt);

  // An HS256 token: header {"alg":"HS256","typ":"JWT"} plus `extraHeader`'s members.
  static std::string EncodeJwt(const nlohmann::json& payload, std::string_view secret, const nlohmann::json* extraHeader = nullptr);
  static std::string Base64UrlEncode(std::string_view bytes);
  // HMAC-SHA256 of `data` under `secret`, Base64url without padding.
  static std::string CreateSignature(std::string_view data, std::string_view secret);

  // The stored preference "DeviceId", or a new id stored under it on first use.
  static std::string GetDeviceId();

  // The UTC clock in Unix seconds; tests replace it for the current engine. Empty restores the system clock.
  using UtcClock = std::function<std::int64_t()>;
  static void SetUtcClock(UtcClock clock);
  static std::int64_t UtcNowSeconds();
};

}  // namespace Zorbel::SDK::Ads
