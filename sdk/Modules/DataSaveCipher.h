#pragma once
#include <map>
#include <string>
#include <string_view>

namespace Zorbel::SDK::Ads::detail {

// The local store's stored form: AES-128-CBC with PKCS#7 under the UTF-8 bytes
// of a 16-character key, a fresh random 16-byte vector in front, all in Base64.
// Each throws std::runtime_error with a readable reason.
std::string DataSaveEncrypt(std::string_view plainText, std::string_view key);
std::string DataSaveDecrypt(std::string_view encryptedText, std::string_view key);

// The map as compact JSON of text values, and back; ParseDataSaveMap throws on anything else.
std::string WriteDataSaveMap(const std::map<std::string, std::string, std::less<>>& map);
std::map<std::string, std::string, std::less<>> ParseDataSaveMap(std::string_view json);

}  // namespace Zorbel::SDK::Ads::detail
