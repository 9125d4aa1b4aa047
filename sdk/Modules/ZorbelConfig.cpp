#include "sdk/Modules/ZorbelConfig.h"

#include <fstream>
#include <memory>
#include <type_traits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/App/PerEngine.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"

namespace {

// Each engine reads the settings afresh: a new engine sees the current file and engine settings.
std::unique_ptr<ZorbelConfig>& Cached() {
  static engine::PerEngine<std::unique_ptr<ZorbelConfig>> config;
  return *config;
}

nlohmann::json ReadFile() {
  auto path = engine::GameDataFolder() / "sdk" / "ZorbelConfig.json";
  nlohmann::json values;
  try {
    values = engine::ReadJsonFile(path);
  } catch (const std::runtime_error& e) {
    engine::Log::Error(std::string("ZorbelConfig: ") + e.what() + "; using defaults");
    return nlohmann::json::object();
  }
  if (!values.is_object()) {
    engine::Log::Error("ZorbelConfig: " + path.string() + " is not a JSON object; using defaults");
    return nlohmann::json::object();
  }
  return values;
}

// A field of the wrong type keeps its default and says so, rather than failing later.
template <class T>
void Read(const nlohmann::json& values, const char* name, T& field) {
  auto it = values.find(name);
  if (it == values.end() || it->is_null()) return;
  try {
    field = it->get<T>();
  } catch (const nlohmann::json::exception&) {
    engine::Log::Error(std::string("ZorbelConfig: field ") + name + " has the wrong type; keeping its default");
  }
}

// Calls `visit(name, field)` for every field of the settings asset: the one
// list that both loading and the program's settings check go by.
template <class Config, class Visit>
void ForEachField(Config& config, Visit visit) {
  visit("isDebugMode", config.isDebugMode);
  visit("isFakeServer", config.isFakeServer);
  visit("gameConfig", config.gameConfig);
  visit("dataSaveKey", config.dataSaveKey);
  visit("domain", config.domain);
  visit("probeUrl", config.probeUrl);
  visit("probeRedirectLimit", config.probeRedirectLimit);
  visit("probeTimeoutSeconds", config.probeTimeoutSeconds);
  visit("requestTimeoutSeconds", config.requestTimeoutSeconds);
  visit("requestRedirectLimit", config.requestRedirectLimit);
  visit("reloginLimit", config.reloginLimit);
  visit("caFile", config.caFile);
  visit("debugConsoleTemplate", config.debugConsoleTemplate);
  visit("fakeServerTokenKey", config.fakeServerTokenKey);
}

ZorbelConfig Load() {
  auto values = ReadFile();
  {
    // A field the asset names that no code reads is a typo.
    std::set<std::string, std::less<>> fields;
    ZorbelConfig names;
    ForEachField(names, [&fields](const char* name, auto&) { fields.insert(name); });
    for (auto& [key, value] : values.items()) {
      if (!fields.count(key)) {
        engine::Log::Warning("ZorbelConfig: " + (engine::GameDataFolder() / "sdk" / "ZorbelConfig.json").string() +
                             " names " + key + ", which is not one of its fields; it does nothing");
      }
    }
  }
  const auto& overrides = engine::Settings::Current().Values();
  if (auto it = overrides.find("ZorbelConfig"); it != overrides.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) values[key] = value;
  }
  ZorbelConfig config;
  ForEachField(config, [&values](const char* name, auto& field) { Read(values, name, field); });
  return config;
}

}  // namespace

std::vector<engine::KnownSetting> ZorbelConfig::SettingKeys() {
  std::vector<engine::KnownSetting> keys;
  ZorbelConfig config;
  ForEachField(config, [&keys](const char* name, const auto& field) {
    using Field = std::decay_t<decltype(field)>;
    engine::SettingKind kind = engine::SettingKind::Text;
    if constexpr (std::is_same_v<Field, bool>) {
      kind = engine::SettingKind::TrueOrFalse;
    } else if constexpr (std::is_integral_v<Field>) {
      kind = engine::SettingKind::WholeNumber;
    } else if constexpr (std::is_floating_point_v<Field>) {
      kind = engine::SettingKind::Number;
    }
    keys.push_back({std::string("ZorbelConfig.") + name, kind});
  });
  return keys;
}

ZorbelConfig& ZorbelConfig::Instance() {
  auto& cached = Cached();
  if (!cached) cached = std::make_unique<ZorbelConfig>(Load());
  return *cached;
}

void ZorbelConfig::Reload() { Cached() = std::make_unique<ZorbelConfig>(Load()); }
