#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One JSON settings file per program; any value can be overridden on the
// command line as --set dotted.key=value (the value is read as JSON, else as text).
class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

  // Reads `path` when it exists (a missing file means defaults), then applies
  // overrides from argv. Throws std::runtime_error with the reason on bad input.
  static Settings Load(const std::filesystem::path& path, int argc = 0, const char* const* argv = nullptr);
  // Parses "--set a.b=value" (or "--set=a.b=value") options, leaving the rest in `rest`.
  void ApplyArguments(int argc, const char* const* argv, std::vector<std::string>* rest = nullptr);
  void Set(const std::string& dottedKey, nlohmann::json value);

  template <class T>
  T Get(const std::string& dottedKey, T fallback) const {
    const nlohmann::json* node = Find(dottedKey);
    if (!node || node->is_null()) return fallback;
    try {
      return node->get<T>();
    } catch (const nlohmann::json::exception&) {
      return fallback;
    }
  }
  bool Has(const std::string& dottedKey) const { return Find(dottedKey) != nullptr; }
  const nlohmann::json& Values() const { return values_; }

  // The program-wide settings, set once at start-up.
  static Settings& Current();

 private:
  const nlohmann::json* Find(const std::string& dottedKey) const;
  nlohmann::json values_ = nlohmann::json::object();
};

// Where saved data lives: the "dataFolder" setting, else $XDG_DATA_HOME/woodspin,
// else ~/.local/share/woodspin. Created on first use.
std::filesystem::path DataFolder();

// Designer data shipped with the program (JSON tables, templates): the
// "gameDataFolder" setting, else the source tree's data/ folder.
std::filesystem::path GameDataFolder();
// Art and sound made by our generators at build time: the "assetFolder"
// setting, else the build tree's assets/ folder.
std::filesystem::path AssetFolder();

// A secret given as `value`, else the first line of the file `file` names (empty when neither
// holds one; an unreadable file is logged). A file keeps the secret out of process lists.
std::string SecretFromValueOrFile(const std::string& value, const std::string& file);

}  // namespace engine
