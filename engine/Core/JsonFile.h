#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {

// Whether a file may hold // and /* */ comments (settings and design tables do).
enum class JsonComments { Reject, Allow };

// Reads one whole JSON file. Throws std::runtime_error naming the file when it
// cannot be read or is not valid JSON, so every data error says where it is.
nlohmann::json ReadJsonFile(const std::filesystem::path& path, JsonComments comments = JsonComments::Reject);

}  // namespace engine
