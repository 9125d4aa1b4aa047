/*
 * Converts between raw bytes and Base64 text, and repairs byte strings into valid UTF-8. Both
 * Base64 directions move 24 bits at a time through one integer, as three bytes on one side and
 * four 6-bit digits on the other, and share one alphabet.
 */
#include "sdk/Modules/Base64.h"

#include <array>
#include <cstdint>

namespace Zorbel::SDK::Ads::detail {

namespace {
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts Alphabet at compile time; -1 marks bytes that are not digits. The unsigned char index
// keeps bytes above 0x7F from becoming negative subscripts.
constexpr std::array<int, 256> DecodeTable() {
  std::array<int, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(Alphabet[i])] = i;
  return table;
}
constexpr auto Table = DecodeTable();
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
    out += Alphabet[(n >> 18) & 63];
    out += Alphabet[(n >> 12) & 63];
    out += Alphabet[(n >> 6) & 63];
    out += Alphabet[n & 63];
  }
  // One or two bytes remain. The single byte 0x41 gives n = 0x410000, digits 16 and 16, and so
  // "QQ==".
  if (auto rest = bytes.size() - i; rest > 0) {
    std::uint32_t n = std::uint8_t(bytes[i]) << 16;
    if (rest == 2) n |= std::uint8_t(bytes[i + 1]) << 8;
    out += Alphabet[(n >> 18) & 63];
    out += Alphabet[(n >> 12) & 63];
    out += rest == 2 ? Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // Counts at most two closing '=' signs; this number decides both where '=' is accepted and how
  // many bytes the last group yields.
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::uint32_t n = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      int value = 0;
      if (c == '=') {
        // '=' may stand only in the last group's padded places. With padding 2 those are j = 2 and
        // 3, so "A===" fails at j = 1.
        if (!last || j < 4 - padding) return std::nullopt;
      } else {
        value = Table[static_cast<unsigned char>(c)];
        if (value < 0) return std::nullopt;
      }
      n = (n << 6) | static_cast<std::uint32_t>(value);
    }
    out += static_cast<char>((n >> 16) & 0xFF);
    if (!last || padding < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (!last || padding < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

std::string ReadUtf8(std::string_view bytes) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t j = 1; valid && j < length; ++j) {
      auto next = static_cast<std::uint8_t>(bytes[i + j]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid too.
    static constexpr std::uint32_t Minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Minimum is indexed by length. E2 82 AC gives 0x20AC, above 0x800, and passes; C0 80 gives 0,
    // below 0x80, and fails.
    if (valid && (code < Minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) valid = false;
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out += Replacement;
      // Only one byte is skipped, so a valid character right after a broken lead survives. C0 80
      // therefore becomes two replacement characters.
      ++i;
    }
  }
  return out;
}

}  // namespace Zorbel::SDK::Ads::detail
