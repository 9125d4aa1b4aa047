#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Crypto.h"

namespace woodspin::server {

struct TokenClaims {
  std::string accountId;
  std::int64_t issuedAt = 0;
  std::int64_t expiresAt = 0;
};

enum class TokenCheck { Valid, Malformed, BadSignature, Expired };

struct VerifiedToken {
  TokenCheck check = TokenCheck::Malformed;
  TokenClaims claims;  // filled only when `check` is Valid
};

// HS256 bearer tokens: header {"alg":"HS256","typ":"JWT"}, payload {"sub","iat","exp"},
// Base64url parts without padding. The secret never leaves this object.
class AccessToken {
 public:
  AccessToken(std::string secret, std::int64_t lifetimeSeconds);

  std::string Issue(std::string_view accountId, std::int64_t now, std::int64_t* expiresAt = nullptr) const;
  // The signature is checked first, in constant time, before any part of the token is parsed.
  // A token whose "exp" equals `now` is still valid, as the client counts it.
  VerifiedToken Verify(std::string_view token, std::int64_t now) const;

  std::int64_t LifetimeSeconds() const { return lifetimeSeconds_; }

 private:
  HmacSha256Key key_;
  std::int64_t lifetimeSeconds_;
};

}  // namespace woodspin::server
