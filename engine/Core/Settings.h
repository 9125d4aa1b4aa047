#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a setting holds, for the check of a program's settings at start.
enum class SettingKind { Text, WholeNumber, Number, TrueOrFalse, NumberList, Object };

// A setting some part of a program reads: its dotted key, where "*" stands for
// any one part ("applications.*.gameId"), and what it holds. An Object takes
// any keys under it.
struct KnownSetting {
  std::string key;
  SettingKind kind;
};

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

  // Checks every value against the settings a program knows. A key that none
  // of them names does nothing, so `warn` (the debug log unless given) is told
  // its name; a value of the wrong kind throws std::runtime_error naming its
  // key. A text setting given on the command line is kept as typed
  // (--set deviceId=123 is the text "123").
  using Warn = std::function<void(const std::string&)>;
  void Check(const std::vector<KnownSetting>& known, const Warn& warn = {});

  // The program-wide settings, set once at start-up.
  static Settings& Current();

 private:
  const nlohmann::json* Find(const std::string& dottedKey) const;
  void CheckNode(nlohmann::json& node, std::vector<std::string>& path, const std::vector<KnownSetting>& known,
                 const Warn& warn);
  nlohmann::json values_ = nlohmann::json::object();
  // The text of each --set value as typed, by key.
  std::map<std::string, std::string> typed_;
};

// The settings the engine itself reads (folders, preferences, physics, audio, drawing).
std::vector<KnownSetting> EngineSettings();

// Where saved data lives: the "dataFolder" setting, else DefaultDataFolder(). Created on first use.
std::filesystem::path DataFolder();
// The player's data folder when none is set: $XDG_DATA_HOME/woodspin, else ~/.local/share/woodspin.
std::filesystem::path DefaultDataFolder();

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
