#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace woodspin::server {

// JSON text written without building a JSON value, byte for byte what printing the value would
// give (UTF-8 kept as it is, invalid bytes replaced): replies are mostly text of this kind, and a
// value's allocations and the printer's set-up cost more than the rest of a request.

// Appends `text` as a JSON string, quotes included.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonString(std::string_view text);
// A value printed compactly; invalid UTF-8 in its strings is replaced.
std::string JsonText(const nlohmann::json& value);

}  // namespace woodspin::server
