#include "engine/Core/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"

namespace engine {

namespace {
std::vector<std::string> SplitKey(const std::string& dottedKey) {
  std::vector<std::string> parts;
  std::stringstream stream(dottedKey);
  std::string part;
  while (std::getline(stream, part, '.')) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}
}  // namespace

Settings Settings::Load(const std::filesystem::path& path, int argc, const char* const* argv) {
  Settings settings;
  if (!path.empty() && std::filesystem::exists(path)) {
    settings.values_ = ReadJsonFile(path, JsonComments::Allow);
    if (!settings.values_.is_object()) throw std::runtime_error("settings file " + path.string() + " must hold an object");
  }
  settings.ApplyArguments(argc, argv);
  return settings;
}

void Settings::ApplyArguments(int argc, const char* const* argv, std::vector<std::string>* rest) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string assignment;
    if (arg == "--set") {
      if (i + 1 >= argc) throw std::runtime_error("--set needs key=value");
      assignment = argv[++i];
    } else if (arg.rfind("--set=", 0) == 0) {
      assignment = arg.substr(6);
    } else {
      if (rest) rest->push_back(arg);
      continue;
    }
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) throw std::runtime_error("--set expects key=value, got: " + assignment);
    std::string text = assignment.substr(eq + 1);
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) value = text;
    Set(assignment.substr(0, eq), std::move(value));
  }
}

void Settings::Set(const std::string& dottedKey, nlohmann::json value) {
  nlohmann::json* node = &values_;
  auto parts = SplitKey(dottedKey);
  if (parts.empty()) throw std::runtime_error("empty settings key");
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!node->is_object()) *node = nlohmann::json::object();
    node = &(*node)[parts[i]];
  }
  if (!node->is_object()) *node = nlohmann::json::object();
  (*node)[parts.back()] = std::move(value);
}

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

Settings& Settings::Current() {
  static Settings settings;
  return settings;
}

std::filesystem::path DataFolder() {
  std::filesystem::path folder;
  auto configured = Settings::Current().Get<std::string>("dataFolder", "");
  if (!configured.empty()) {
    folder = configured;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    folder = std::filesystem::path(xdg) / "woodspin";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::filesystem::path(home) / ".local" / "share" / "woodspin";
  } else {
    folder = std::filesystem::temp_directory_path() / "woodspin";
  }
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path GameDataFolder() {
  auto configured = Settings::Current().Get<std::string>("gameDataFolder", "");
  return configured.empty() ? std::filesystem::path(WOODSPIN_GAME_DATA_DIR) : std::filesystem::path(configured);
}

std::filesystem::path AssetFolder() {
  auto configured = Settings::Current().Get<std::string>("assetFolder", "");
  return configured.empty() ? std::filesystem::path(WOODSPIN_ASSET_DIR) : std::filesystem::path(configured);
}

std::string SecretFromValueOrFile(const std::string& value, const std::string& file) {
  if (!value.empty() || file.empty()) return value;
  std::ifstream in(file);
  std::string secret;
  if (!std::getline(in, secret)) Log::Warning("cannot read the secret file " + file);
  return secret;
}

}  // namespace engine
