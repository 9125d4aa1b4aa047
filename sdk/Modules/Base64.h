#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Zorbel::SDK::Ads::detail {

// Standard Base64 with "=" padding.
std::string Base64Encode(std::string_view bytes);
// Strict standard Base64: absent on a bad character, a bad length or bad padding.
std::optional<std::string> Base64Decode(std::string_view text);
// Bytes read as UTF-8: invalid sequences become U+FFFD, so the text is always valid.
std::string ReadUtf8(std::string_view bytes);

}  // namespace Zorbel::SDK::Ads::detail
