#include "sdk/Modules/ZorbelConfig.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"

namespace {

std::unique_ptr<ZorbelConfig>& Cached() {
  static std::unique_ptr<ZorbelConfig> config;
  return config;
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

ZorbelConfig Load() {
  auto values = ReadFile();
  const auto& overrides = engine::Settings::Current().Values();
  if (auto it = overrides.find("ZorbelConfig"); it != overrides.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) values[key] = value;
  }
  ZorbelConfig config;
  Read(values, "isDebugMode", config.isDebugMode);
  Read(values, "isFakeServer", config.isFakeServer);
  Read(values, "gameConfig", config.gameConfig);
  Read(values, "dataSaveKey", config.dataSaveKey);
  Read(values, "domain", config.domain);
  Read(values, "probeUrl", config.probeUrl);
  Read(values, "probeRedirectLimit", config.probeRedirectLimit);
  Read(values, "probeTimeoutSeconds", config.probeTimeoutSeconds);
  Read(values, "requestTimeoutSeconds", config.requestTimeoutSeconds);
  Read(values, "requestRedirectLimit", config.requestRedirectLimit);
  Read(values, "reloginLimit", config.reloginLimit);
  Read(values, "caFile", config.caFile);
  Read(values, "debugConsoleTemplate", config.debugConsoleTemplate);
  Read(values, "fakeServerTokenKey", config.fakeServerTokenKey);
  return config;
}

}  // namespace

ZorbelConfig& ZorbelConfig::Instance() {
  auto& cached = Cached();
  if (!cached) cached = std::make_unique<ZorbelConfig>(Load());
  return *cached;
}

void ZorbelConfig::Reload() { Cached() = std::make_unique<ZorbelConfig>(Load()); }
