/*
 * Simulates the device's advertising-id lookup: after a set delay it throws, answers nothing or
 * returns an id kept in a file, as the definition last given to Configure says.
 */
#include "platform/AdvertisingId/AdvertisingIdBridge.h"

#include <filesystem>
#include <fstream>

#include "engine/App/PerEngine.h"
#include "engine/Core/Settings.h"
#include "platform/Device/DeviceInfo.h"
#include "engine/Tasks/Scheduler.h"

namespace platform {

namespace {
struct BridgeState {
  AdvertisingIdDef def;
  int lookups = 0;
};

engine::PerEngine<BridgeState> state;

std::filesystem::path IdFile() { return engine::DataFolder() / "advertising-id"; }

// The file's first line is the id. If it is missing or empty, a new GUID is written, so later
// calls find the same one.
std::string InstallationAdvertisingId() {
  std::string id;
  if (std::ifstream in(IdFile()); in) std::getline(in, id);
  if (!id.empty()) return id;
  id = NewRandomGuid();
  std::ofstream(IdFile(), std::ios::trunc) << id << '\n';
  return id;
}
}  // namespace

engine::Task<std::optional<AdvertisingIdInfo>> AdvertisingIdBridge::GetAdvertisingIdInfo() {
  ++state->lookups;
  // Copied before the wait, so a Configure during the delay does not alter this lookup.
  auto def = state->def;
  co_await engine::Delay(def.delaySeconds, engine::Clock::Real);
  switch (def.service) {
    case AdvertisingService::Missing: throw AdvertisingServiceMissing();
    case AdvertisingService::NoInfo: co_return std::nullopt;
    case AdvertisingService::Available: break;
  }
  co_return AdvertisingIdInfo{InstallationAdvertisingId(), def.limitAdTracking};
}

void AdvertisingIdBridge::Configure(AdvertisingIdDef def) { state->def = def; }

int AdvertisingIdBridge::LookupCount() { return state->lookups; }

}  // namespace platform
