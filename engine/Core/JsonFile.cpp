/*
 * Parses a JSON file and rethrows parse errors with the path in front, since the parser sees only
 * a stream.
 */
#include "engine/Core/JsonFile.h"

#include <fstream>
#include <stdexcept>

namespace engine {

nlohmann::json ReadJsonFile(const std::filesystem::path& path, JsonComments comments) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  try {
    // The true makes bad input throw, which the catch below relies on.
    return nlohmann::json::parse(in, nullptr, true, comments == JsonComments::Allow);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path.string() + " is not valid JSON: " + e.what());
  }
}

}  // namespace engine
