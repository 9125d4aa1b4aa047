#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace woodspin::server {

// Standard Base64 with padding; Decode answers nothing for text that is not strictly that form.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);
// Base64url without padding, as tokens use it.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// HMAC-SHA256 of `message` under `key`: 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);
std::string LowerHex(std::string_view bytes);
// Compares in time that depends only on the lengths, so a signature check leaks nothing.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
// Cryptographically random bytes, as lower-case hex (2 digits a byte).
std::string RandomHex(std::size_t byteCount);

}  // namespace woodspin::server
