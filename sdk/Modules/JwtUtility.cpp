#include "sdk/Modules/JwtUtility.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/Base64.h"
#include "sdk/Modules/JsonRead.h"
#include "engine/Storage/Preferences.h"

namespace Zorbel::SDK::Ads {

namespace {
JwtUtility::UtcClock& Clock() {
  static engine::PerEngine<JwtUtility::UtcClock> clock;
  return *clock;
}

std::string WithoutPadding(std::string text) {
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}
}  // namespace

std::optional<std::string> JwtUtility::DecodeJwt(const std::string& token) {
  std::size_t first = token.find('.');
  std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) {
    engine::Log::Error("Invalid JWT token");
    return std::nullopt;
  }
  auto payload = Base64UrlDecode(token.substr(first + 1, second - first - 1));
  // Parsed once and dropped: invalid JSON throws here.
  [[maybe_unused]] auto parsed = nlohmann::json::parse(payload);
  return payload;
}

std::string JwtUtility::Base64UrlDecode(std::string text) {
  for (auto& c : text) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
  }
  if (text.size() % 4 == 2) text += "==";
  else if (text.size() % 4 == 3) text += "=";
  auto bytes = detail::Base64Decode(text);
  if (!bytes) throw std::runtime_error("not Base64url text");
  return detail::ReadUtf8(*bytes);
}

bool JwtUtility::IsTokenExpired(const std::string& jwt) {
  auto payload = DecodeJwt(jwt);
  if (!payload) throw std::runtime_error("the token is not a JWT");
  auto claims = nlohmann::json::parse(*payload);
  if (!claims.is_object() || !claims.contains("exp")) throw std::runtime_error("the token has no expiry");
  // A token whose "exp" is the current second is still valid.
  return detail::ToInt64(claims["exp"]) < UtcNowSeconds();
}

std::string JwtUtility::EncodeJwt(const nlohmann::json& payload, std::string_view secret, const nlohmann::json* extraHeader) {
  nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  if (extraHeader) {
    for (auto& [key, value] : extraHeader->items()) header[key] = value;
  }
  auto signingInput = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(payload.dump());
  return signingInput + "." + CreateSignature(signingInput, secret);
}

std::string JwtUtility::Base64UrlEncode(std::string_view bytes) {
  auto text = WithoutPadding(detail::Base64Encode(bytes));
  for (auto& c : text) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  return text;
}

std::string JwtUtility::CreateSignature(std::string_view data, std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), digest, &length)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string JwtUtility::GetDeviceId() {
  auto stored = engine::Preferences::GetString("DeviceId", "");
  if (!stored.empty()) return stored;
  auto id = platform::NewRandomGuid();
  engine::Preferences::SetString("DeviceId", id);
  return id;
}

void JwtUtility::SetUtcClock(UtcClock clock) { Clock() = std::move(clock); }

std::int64_t JwtUtility::UtcNowSeconds() {
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace Zorbel::SDK::Ads
