#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Conversions of the back-end's JSON values to the SDK's field types. Each
// throws std::runtime_error naming the value when it does not convert.
namespace Zorbel::SDK::Ads::detail {

// A whole number within 32 bits: a JSON integer, a whole float or a decimal text.
std::int32_t ToInt32(const nlohmann::json& value);
std::int64_t ToInt64(const nlohmann::json& value);
bool ToBool(const nlohmann::json& value);
// A text: null gives absent; numbers and booleans give their JSON text.
std::optional<std::string> ToText(const nlohmann::json& value);

// Member readers: a missing member gives the fallback.
std::int32_t IntOr(const nlohmann::json& object, const char* key, std::int32_t fallback);
bool BoolOr(const nlohmann::json& object, const char* key, bool fallback);
std::optional<std::string> TextOr(const nlohmann::json& object, const char* key);

}  // namespace Zorbel::SDK::Ads::detail
