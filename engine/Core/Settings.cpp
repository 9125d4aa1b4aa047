/*
 * Holds the program's settings as one JSON tree addressed by dotted keys. Load reads the file and
 * then lays the command line over it; Check compares the tree with a list of known keys, warning
 * about unknown ones and throwing on values of the wrong kind. Beside the tree, typed_ keeps the
 * raw text of command-line values, so that Check can undo a guess made while parsing them. The
 * folder functions at the end read the shared instance from Current on each call.
 */
#include "engine/Core/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"

namespace engine {

namespace {
// Empty parts are dropped, so "a..b." gives a and b, and "." gives no parts at all. Joining the
// parts again therefore yields one normal spelling of a key, which typed_ uses for its entries.
std::vector<std::string> SplitKey(const std::string& dottedKey) {
  std::vector<std::string> parts;
  std::stringstream stream(dottedKey);
  std::string part;
  while (std::getline(stream, part, '.')) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

std::string JoinKey(const std::vector<std::string>& parts) {
  std::string key;
  for (auto& part : parts) key += (key.empty() ? "" : ".") + part;
  return key;
}

// The known setting whose key is `path`, and whether some known key lies under it.
struct KnownMatch {
  const KnownSetting* exact = nullptr;
  bool hasChildren = false;
};

// A "*" in a known key stands for any one name at that level. With "physics.gravity" known, the
// path physics has children but no exact match, while physics, gravity matches exactly.
KnownMatch MatchKnown(const std::vector<KnownSetting>& known, const std::vector<std::string>& path) {
  KnownMatch match;
  for (auto& setting : known) {
    auto parts = SplitKey(setting.key);
    // A known key shorter than the path can neither equal it nor lie under it; this also keeps
    // parts[i] below in range.
    if (parts.size() < path.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; fits && i < path.size(); ++i) fits = parts[i] == "*" || parts[i] == path[i];
    if (!fits) continue;
    if (parts.size() == path.size()) {
      // A key written out beats a pattern.
      if (!match.exact || match.exact->key.find('*') != std::string::npos) match.exact = &setting;
    } else {
      match.hasChildren = true;
    }
  }
  return match;
}

bool Holds(SettingKind kind, const nlohmann::json& value) {
  switch (kind) {
    case SettingKind::Text: return value.is_string();
    // A number written 3.0 is stored as a float and fails here, though it passes as Number.
    case SettingKind::WholeNumber: return value.is_number_integer();
    case SettingKind::Number: return value.is_number();
    case SettingKind::TrueOrFalse: return value.is_boolean();
    case SettingKind::NumberList:
      // An empty list passes, since all_of holds for no elements.
      return value.is_array() && std::all_of(value.begin(), value.end(), [](auto& v) { return v.is_number(); });
    case SettingKind::Object: return value.is_object();
  }
  return false;
}

const char* Describe(SettingKind kind) {
  switch (kind) {
    case SettingKind::Text: return "text";
    case SettingKind::WholeNumber: return "a whole number";
    case SettingKind::Number: return "a number";
    case SettingKind::TrueOrFalse: return "true or false";
    case SettingKind::NumberList: return "a list of numbers";
    case SettingKind::Object: return "an object";
  }
  return "?";
}

[[noreturn]] void FailSetting(const std::vector<std::string>& path, const std::string& expected, const nlohmann::json& value) {
  throw std::runtime_error("setting " + JoinKey(path) + " must be " + expected + ", not " + value.dump());
}
}  // namespace

void Settings::Check(const std::vector<KnownSetting>& known, const Warn& warn) {
  const Warn toLog = [](const std::string& text) { Log::Warning(text); };
  std::vector<std::string> path;
  // The values are references into the tree, because CheckNode may replace one.
  for (auto& [key, value] : values_.items()) {
    path.assign(1, key);
    CheckNode(value, path, known, warn ? warn : toLog);
  }
}

// Walks the tree depth first; path names the current node and is shared by the whole walk, so each
// push needs its pop or the siblings that follow would be checked under a wrong key.
void Settings::CheckNode(nlohmann::json& node, std::vector<std::string>& path, const std::vector<KnownSetting>& known,
                         const Warn& warn) {
  if (node.is_null()) return;  // unset: the default applies
  const auto match = MatchKnown(known, path);
  // Goes inside an object only when known keys lie below it. A setting of kind Object is taken
  // whole, and its contents are not checked.
  if (node.is_object() && !(match.exact && match.exact->kind == SettingKind::Object) && match.hasChildren) {
    for (auto& [key, value] : node.items()) {
      path.push_back(key);
      CheckNode(value, path, known, warn);
      path.pop_back();
    }
    return;
  }
  if (!match.exact) {
    // Known keys lie below this one but the value is no object: "physics": 5 ends here. An unknown
    // object gets a single warning below and is not searched.
    if (match.hasChildren) FailSetting(path, "an object", node);
    warn("setting " + JoinKey(path) + " is not one this program knows; it does nothing");
    return;
  }
  // The command line parses 1.50 as a number, yet a text setting needs the characters as typed, so
  // "1.50" is put back. A number from the file has no typed text and fails the check below.
  if (match.exact->kind == SettingKind::Text && !node.is_string()) {
    if (auto typed = typed_.find(JoinKey(path)); typed != typed_.end()) {
      node = typed->second;
      return;
    }
  }
  if (!Holds(match.exact->kind, node)) FailSetting(path, Describe(match.exact->kind), node);
}

// The keys and kinds to pass to Check; a key absent from the list it is given is reported as
// unknown.
std::vector<KnownSetting> EngineSettings() {
  using enum SettingKind;
  return {
      {"dataFolder", Text},
      {"gameDataFolder", Text},
      {"assetFolder", Text},
      {"preferencesFile", Text},
      {"reportFirstFrameOf", Text},
      {"physics.gravity", NumberList},
      {"physics.velocityIterations", WholeNumber},
      {"physics.positionIterations", WholeNumber},
      {"audio.backend", Text},
      {"audio.frequency", WholeNumber},
      {"audio.mixChannels", WholeNumber},
      {"audio.bufferFrames", WholeNumber},
  };
}

Settings Settings::Load(const std::filesystem::path& path, int argc, const char* const* argv) {
  Settings settings;
  // An empty path or an absent file is no error: the arguments alone then fill the settings.
  if (!path.empty() && std::filesystem::exists(path)) {
    settings.values_ = ReadJsonFile(path, JsonComments::Allow);
    if (!settings.values_.is_object()) throw std::runtime_error("settings file " + path.string() + " must hold an object");
  }
  // Applied after the file, so an argument overrides the file's value for the same key.
  settings.ApplyArguments(argc, argv);
  return settings;
}

void Settings::ApplyArguments(int argc, const char* const* argv, std::vector<std::string>* rest) {
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string assignment;
    if (arg == "--set") {
      if (i + 1 >= argc) throw std::runtime_error("--set needs key=value");
      assignment = argv[++i];
    } else if (arg.rfind("--set=", 0) == 0) {
      assignment = arg.substr(6);
    } else {
      // Other arguments are passed on in their order, or dropped when the caller gave no list.
      if (rest) rest->push_back(arg);
      continue;
    }
    auto eq = assignment.find('=');
    // Only the first equals sign splits, so a=b=c sets a to "b=c". The value may be empty, the key
    // may not.
    if (eq == std::string::npos || eq == 0) throw std::runtime_error("--set expects key=value, got: " + assignment);
    std::string text = assignment.substr(eq + 1);
    // The false makes bad JSON come back as discarded instead of throwing. So 12, true and [0,-10]
    // become JSON values, while plain words, and an empty value, stay text.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) value = text;
    const std::string key = assignment.substr(0, eq);
    Set(key, std::move(value));
    // Must follow Set, which erases the typed text for this key.
    typed_[JoinKey(SplitKey(key))] = text;
  }
}

void Settings::Set(const std::string& dottedKey, nlohmann::json value) {
  nlohmann::json* node = &values_;
  auto parts = SplitKey(dottedKey);
  if (parts.empty()) throw std::runtime_error("empty settings key");
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // A plain value in the way is replaced: setting a.b while a is 5 loses the 5. A missing level
    // is created as null by the line below and becomes an object on the next round.
    if (!node->is_object()) *node = nlohmann::json::object();
    node = &(*node)[parts[i]];
  }
  if (!node->is_object()) *node = nlohmann::json::object();
  (*node)[parts.back()] = std::move(value);
  // Text typed earlier no longer belongs to the new value, and Check must not bring it back.
  typed_.erase(JoinKey(parts));
}

// The pointer leads into the tree, so a later Set can change or invalidate what it points to. A
// stored null is found and returned as a JSON null, not as nullptr.
const nlohmann::json* Settings::Find(const std::string& dottedKey) const {
  const nlohmann::json* node = &values_;
  for (auto& part : SplitKey(dottedKey)) {
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
  }
  return node;
}

// One instance for the whole program, made on first use. Load does not touch it; it returns a
// separate object.
Settings& Settings::Current() {
  static Settings settings;
  return settings;
}

std::filesystem::path DefaultDataFolder() {
  // A variable that is set but empty counts as unset, which avoids a path relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "woodspin";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "woodspin";
  }
  return std::filesystem::temp_directory_path() / "woodspin";
}

std::filesystem::path DataFolder() {
  auto configured = Settings::Current().Get<std::string>("dataFolder", "");
  std::filesystem::path folder = configured.empty() ? DefaultDataFolder() : std::filesystem::path(configured);
  // Creates missing parent folders too, does nothing when the folder exists, and throws when it
  // cannot be made.
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path GameDataFolder() {
  auto configured = Settings::Current().Get<std::string>("gameDataFolder", "");
  // Falls back to a path fixed at build time; unlike DataFolder, it creates nothing.
  return configured.empty() ? std::filesystem::path(WOODSPIN_GAME_DATA_DIR) : std::filesystem::path(configured);
}

std::filesystem::path AssetFolder() {
  auto configured = Settings::Current().Get<std::string>("assetFolder", "");
  return configured.empty() ? std::filesystem::path(WOODSPIN_ASSET_DIR) : std::filesystem::path(configured);
}

// A value given directly wins and the file is not opened. Otherwise the secret is the file's first
// line without its newline; if none can be read, the answer is empty and the warning names only
// the file.
std::string SecretFromValueOrFile(const std::string& value, const std::string& file) {
  if (!value.empty() || file.empty()) return value;
  std::ifstream in(file);
  std::string secret;
  if (!std::getline(in, secret)) Log::Warning("cannot read the secret file " + file);
  return secret;
}

}  // namespace engine
