/*
 * Converts bytes to and from Base64 and hex, signs messages with HMAC-SHA256 and draws random
 * bytes, with OpenSSL doing the hashing and the randomness. Both Base64 forms share one encoder
 * and one decoder, chosen by the alphabet pointer. Signing has two routes to the same digest: a
 * single call, or a key object that keeps two half-finished hashes and copies them for each
 * message. Malformed text yields an empty optional, while a failure reported by OpenSSL becomes a
 * std::runtime_error.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

namespace woodspin::server {
namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Differs from kStandard only at values 62 and 63. Decode recognises this array by its address, so
// pass the array itself, not a copy of its text.
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Splits each 3 bytes into four 6-bit indexes into `alphabet`. A tail of 1 or 2 bytes gives 2 or 3
// symbols, filled up to 4 with '=' when `pad` is set: "M" (0x4D) gives indexes 19 and 16, so
// "TQ==" or "TQ".
std::string Encode(std::string_view bytes, const char* alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the casts, a byte above 0x7F could be a negative char and its sign bits would
    // overwrite its neighbours.
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    if (pad) out.append(rest == 1 ? "==" : "=");
  }
  return out;
}

// Decodes groups of 4 symbols; `text` has no padding here, and leftover bits must be zero
// so that every byte string has exactly one accepted form.
// Each symbol's value in `alphabet`, -1 for bytes outside it.
constexpr std::array<int, 256> Values(const char* alphabet) {
  std::array<int, 256> value{};
  // Zero cannot mark a foreign byte, because it is the value of 'A'.
  for (int& v : value) v = -1;
  for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(alphabet[i])] = i;
  return value;
}

// Collects 6 bits a symbol and emits a byte whenever 8 are there. "TQ" gives 19 * 64 + 16 = 1232:
// the top 8 of its 12 bits are 77, 'M', and the low 4 are zero. "TR" would leave a 1 there and is
// refused.
std::optional<std::string> Decode(std::string_view text, const char* alphabet) {
  static constexpr std::array<int, 256> kStandardValues = Values(kStandard);
  static constexpr std::array<int, 256> kUrlValues = Values(kUrl);
  const std::array<int, 256>& value = alphabet == kUrl ? kUrlValues : kStandardValues;
  // A lone last symbol carries 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = value[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // Old bits fall off the top of the unsigned buffer harmlessly, since at most the low 12 are
    // still needed.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  if (bits > 0 && (buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) { return Encode(bytes, kStandard, true); }

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // At most two '=' are stripped; a third stays in the text and Decode refuses it as outside the
  // alphabet.
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  return Decode(text.substr(0, text.size() - padding), kStandard);
}

std::string Base64UrlEncode(std::string_view bytes) { return Encode(bytes, kUrl, false); }

std::optional<std::string> Base64UrlDecode(std::string_view text) { return Decode(text, kUrl); }

std::string HmacSha256(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
            message.size(), digest, &length)) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(digest), length);
}

namespace {

const EVP_MD* Sha256() {
  // Fetched once: a fetch by name per message costs more than the hashing.
  static EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

void Check(int ok) {
  if (ok != 1) throw std::runtime_error("HMAC-SHA256 failed");
}

}  // namespace

// HMAC hashes the key xor 0x36 followed by the message, then the key xor 0x5c followed by that
// digest. Each pad fills exactly one 64-byte SHA-256 block, so both contexts can stop here and
// serve as starting points for Sign.
HmacSha256Key::HmacSha256Key(std::string_view key) : inner_(EVP_MD_CTX_new()), outer_(EVP_MD_CTX_new()) {
  constexpr std::size_t kBlock = 64;
  std::array<unsigned char, kBlock> padded{};
  // A key longer than a block is replaced by its 32-byte digest; the zeros already in `padded`
  // fill the rest, as they do for short keys. A key of exactly 64 bytes is used as it is.
  if (key.size() > kBlock) {
    unsigned int length = 0;
    Check(EVP_Digest(key.data(), key.size(), padded.data(), &length, Sha256(), nullptr));
  } else {
    std::copy(key.begin(), key.end(), padded.begin());
  }
  std::array<unsigned char, kBlock> innerPad{}, outerPad{};
  for (std::size_t i = 0; i < kBlock; ++i) {
    innerPad[i] = padded[i] ^ 0x36;
    outerPad[i] = padded[i] ^ 0x5c;
  }
  Check(inner_ && outer_ ? 1 : 0);
  Check(EVP_DigestInit_ex(inner_, Sha256(), nullptr));
  Check(EVP_DigestUpdate(inner_, innerPad.data(), kBlock));
  Check(EVP_DigestInit_ex(outer_, Sha256(), nullptr));
  Check(EVP_DigestUpdate(outer_, outerPad.data(), kBlock));
  // A plain memset just before the arrays go out of scope could be optimised away, leaving key
  // material on the stack.
  OPENSSL_cleanse(padded.data(), kBlock);
  OPENSSL_cleanse(innerPad.data(), kBlock);
  OPENSSL_cleanse(outerPad.data(), kBlock);
}

HmacSha256Key::~HmacSha256Key() {
  EVP_MD_CTX_free(inner_);
  EVP_MD_CTX_free(outer_);
}

// inner_ and outer_ are only copied from, never updated, so one key can sign any number of
// messages. The work context belongs to the thread and is shared by all keys used on it; each copy
// replaces whatever state it held.
std::string HmacSha256Key::Sign(std::string_view message) const {
  thread_local std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> work(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char inner[EVP_MAX_MD_SIZE];
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int innerLength = 0, length = 0;
  Check(EVP_MD_CTX_copy_ex(work.get(), inner_));
  Check(EVP_DigestUpdate(work.get(), message.data(), message.size()));
  Check(EVP_DigestFinal_ex(work.get(), inner, &innerLength));
  Check(EVP_MD_CTX_copy_ex(work.get(), outer_));
  Check(EVP_DigestUpdate(work.get(), inner, innerLength));
  Check(EVP_DigestFinal_ex(work.get(), digest, &length));
  return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    out += kDigits[(static_cast<unsigned char>(c) >> 4) & 15];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The empty case returns early, so memcmp never sees the null pointer an empty view may hold.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Throws when the source fails, so a caller never receives the zero-filled buffer as if it were
// random.
std::string RandomHex(std::size_t byteCount) {
  std::string bytes(byteCount, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(byteCount)) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return LowerHex(bytes);
}

}  // namespace woodspin::server
