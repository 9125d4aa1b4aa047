#include "platform/Device/DeviceInfo.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>

#include "engine/App/PerEngine.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Settings.h"

namespace platform {

namespace {
// What was read from the data files and the data folder.
struct DeviceState {
  std::optional<std::string> applicationId;
  std::optional<std::string> deviceId;
};
engine::PerEngine<DeviceState> state;

std::string ReadApplicationIdFromData() {
  auto path = engine::GameDataFolder() / "platform" / "Device.json";
  auto data = engine::ReadJsonFile(path);
  return data.at("applicationId").get<std::string>();
}

std::string ReadOrCreateDeviceId() {
  auto path = engine::DataFolder() / "device-id";
  std::string id;
  if (std::ifstream in(path); in) std::getline(in, id);
  if (!id.empty()) return id;
  id = NewRandomId();
  // Written to a side file first so that a crash never leaves half an id.
  auto temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << id << '\n';
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
  return id;
}
}  // namespace

std::string DeviceInfo::ApplicationId() {
  auto configured = engine::Settings::Current().Get<std::string>("applicationId", "");
  if (!configured.empty()) return configured;
  if (!state->applicationId) state->applicationId = ReadApplicationIdFromData();
  return *state->applicationId;
}

std::string DeviceInfo::UniqueDeviceId() {
  auto configured = engine::Settings::Current().Get<std::string>("deviceId", "");
  if (!configured.empty()) return configured;
  if (!state->deviceId) state->deviceId = ReadOrCreateDeviceId();
  return *state->deviceId;
}

std::string NewRandomId() {
  static std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += digits[device() % 16];
  return id;
}

std::string NewRandomGuid() {
  auto hex = NewRandomId();
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace platform
