/*
 * Issues and verifies signed tokens of three Base64url parts joined by dots, with no state besides
 * the key and the lifetime. Issue writes the payload in a fixed member order; Verify, once the
 * signature matches, tries ReadOwnPayload on exactly that form and falls back to the JSON parser
 * for anything else. A change to the text Issue writes therefore belongs in ReadOwnPayload too, or
 * its tokens all go through the parser.
 */
#include "server/AccessToken.h"

#include <nlohmann/json.hpp>

#include "server/Crypto.h"
#include "server/JsonText.h"

namespace woodspin::server {
namespace {
const std::string kHeader = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");

// Reads the payload as Issue writes it, {"exp":N,"iat":N,"sub":"..."} with a plain "sub", without
// a JSON parser; false for any other text, which the parser then reads.
bool ReadOwnPayload(std::string_view text, TokenClaims& claims) {
  // Takes `prefix` and the number after it off the front of `text`, so the calls must follow the
  // payload's order.
  auto number = [&](std::string_view prefix, std::int64_t& out) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    std::size_t digits = 0;
    std::int64_t value = 0;
    // Eighteen digits always fit in 64 bits; the 19th digit of a longer number stays in `text` and
    // fails the next prefix.
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') {
      value = value * 10 + (text[digits++] - '0');
    }
    // JSON allows no leading zeros: 0 passes, 07 is left to the parser. A minus sign counts as no
    // digits.
    if (digits == 0 || (digits > 1 && text[0] == '0')) return false;
    text.remove_prefix(digits);
    out = value;
    return true;
  };
  if (!number(R"({"exp":)", claims.expiresAt) || !number(R"(,"iat":)", claims.issuedAt)) return false;
  constexpr std::string_view kSub = R"(,"sub":")";
  if (text.substr(0, kSub.size()) != kSub) return false;
  text.remove_prefix(kSub.size());
  // Stopping at a backslash as well as a quote sends every escaped id to the parser, since the
  // rest must be exactly the closing quote and brace.
  std::size_t end = text.find_first_of("\"\\");
  if (end == std::string_view::npos || text.substr(end) != R"("})") return false;
  for (unsigned char c : text.substr(0, end)) {
    if (c < 0x20 || c >= 0x80) return false;
  }
  claims.accountId = std::string(text.substr(0, end));
  return true;
}
}  // namespace

AccessToken::AccessToken(std::string secret, std::int64_t lifetimeSeconds)
    : key_(secret), lifetimeSeconds_(lifetimeSeconds) {}

std::string AccessToken::Issue(std::string_view accountId, std::int64_t now, std::int64_t* expiresAt) const {
  std::int64_t exp = now + lifetimeSeconds_;
  // {"exp","iat","sub"}, as the JSON object prints.
  std::string payload = "{\"exp\":" + std::to_string(exp) + ",\"iat\":" + std::to_string(now) + ",\"sub\":";
  AppendJsonString(payload, accountId);
  payload += '}';
  std::string signingInput = kHeader + "." + Base64UrlEncode(payload);
  if (expiresAt) *expiresAt = exp;
  return signingInput + "." + Base64UrlEncode(key_.Sign(signingInput));
}

VerifiedToken AccessToken::Verify(std::string_view token, std::int64_t now) const {
  VerifiedToken result;
  auto firstDot = token.find('.');
  if (firstDot == std::string_view::npos) return result;
  auto secondDot = token.find('.', firstDot + 1);
  // Exactly two dots; otherwise the result keeps its initial Malformed.
  if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) return result;
  std::string_view signingInput = token.substr(0, secondDot);
  auto signature = Base64UrlDecode(token.substr(secondDot + 1));
  if (!signature) return result;
  if (!ConstantTimeEquals(*signature, key_.Sign(signingInput))) {
    result.check = TokenCheck::BadSignature;
    return result;
  }
  // Only tokens this server signed get this far; still read them defensively.
  auto payloadText = Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!payloadText) return result;
  // The header this server writes needs no reading.
  if (token.substr(0, firstDot) != kHeader) {
    auto header = Base64UrlDecode(token.substr(0, firstDot));
    if (!header) return result;
    auto headerJson = nlohmann::json::parse(*header, nullptr, false);
    if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256") return result;
  }
  if (ReadOwnPayload(*payloadText, result.claims)) {
    result.check = result.claims.expiresAt < now ? TokenCheck::Expired : TokenCheck::Valid;
    return result;
  }
  // ReadOwnPayload may have filled the times before it gave up, so they are cleared; otherwise a
  // missing "iat" would keep a leftover value.
  result.claims = {};
  auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return result;
  auto sub = payload.find("sub");
  auto exp = payload.find("exp");
  if (sub == payload.end() || !sub->is_string() || exp == payload.end() || !exp->is_number_integer()) return result;
  result.claims.accountId = sub->get<std::string>();
  result.claims.expiresAt = exp->get<std::int64_t>();
  if (auto iat = payload.find("iat"); iat != payload.end() && iat->is_number_integer()) {
    result.claims.issuedAt = iat->get<std::int64_t>();
  }
  result.check = result.claims.expiresAt < now ? TokenCheck::Expired : TokenCheck::Valid;
  return result;
}

}  // namespace woodspin::server
