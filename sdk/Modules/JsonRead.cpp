#include "sdk/Modules/JsonRead.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Zorbel::SDK::Ads::detail {

namespace {
[[noreturn]] void Fail(const nlohmann::json& value, const char* what) {
  throw std::runtime_error(std::string("cannot convert ") + value.dump() + " to " + what);
}
}  // namespace

std::int64_t ToInt64(const nlohmann::json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Fail(value, "a whole number");
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18) Fail(value, "a whole number");
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    std::int64_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) Fail(value, "a whole number");
    return parsed;
  }
  Fail(value, "a whole number");
}

std::int32_t ToInt32(const nlohmann::json& value) {
  auto wide = ToInt64(value);
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
    Fail(value, "a 32-bit whole number");
  }
  return static_cast<std::int32_t>(wide);
}

bool ToBool(const nlohmann::json& value) {
  if (!value.is_boolean()) Fail(value, "a boolean");
  return value.get<bool>();
}

std::optional<std::string> ToText(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return value.get<std::string>();
  if (value.is_primitive()) return value.dump();
  Fail(value, "a text");
}

std::int32_t IntOr(const nlohmann::json& object, const char* key, std::int32_t fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : ToInt32(*it);
}

bool BoolOr(const nlohmann::json& object, const char* key, bool fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : ToBool(*it);
}

std::optional<std::string> TextOr(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::nullopt : ToText(*it);
}

}  // namespace Zorbel::SDK::Ads::detail
