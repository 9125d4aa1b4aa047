#pragma once
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace woodspin::server {

// Standard Base64 with padding; Decode answers nothing for text that is not strictly that form.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);
// Base64url without padding, as tokens use it.
std::string Base64UrlEncode(std::string_view bytes);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// HMAC-SHA256 of `message` under `key`: 32 raw bytes.
std::string HmacSha256(std::string_view key, std::string_view message);

// An HMAC-SHA256 key made ready once for many messages: its two padded blocks are hashed when it
// is made, so each message costs only its own. Sign answers what HmacSha256 does; safe from
// several threads at once.
class HmacSha256Key {
 public:
  explicit HmacSha256Key(std::string_view key);
  ~HmacSha256Key();
  HmacSha256Key(const HmacSha256Key&) = delete;
  HmacSha256Key& operator=(const HmacSha256Key&) = delete;
  std::string Sign(std::string_view message) const;

 private:
  ::evp_md_ctx_st* inner_;
  ::evp_md_ctx_st* outer_;
};
std::string LowerHex(std::string_view bytes);
// Compares in time that depends only on the lengths, so a signature check leaks nothing.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
// Cryptographically random bytes, as lower-case hex (2 digits a byte).
std::string RandomHex(std::size_t byteCount);

}  // namespace woodspin::server
