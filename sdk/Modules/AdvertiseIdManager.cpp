/*
 * Finds the scene's manager component once and remembers it per engine, and passes on the id that
 * the platform bridge delivers asynchronously.
 */
#include "sdk/Modules/AdvertiseIdManager.h"

#include "platform/AdvertisingId/AdvertisingIdBridge.h"
#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Scene/World.h"

namespace {
engine::Ref<AdvertiseIdManager>& Cached() {
  static engine::PerEngine<engine::Ref<AdvertiseIdManager>> instance;
  return *instance;
}
}  // namespace

AdvertiseIdManager* AdvertiseIdManager::Instance() {
  // A reference that no longer resolves falls through to a new search, as does an earlier search
  // that found nothing.
  if (auto* cached = Cached().Get()) return cached;
  auto* found = engine::World::Get().FindObjectOfType<AdvertiseIdManager>();
  Cached() = engine::MakeRef(found);
  return found;
}

engine::Task<std::optional<std::string>> AdvertiseIdManager::GetAdvertisingIdForAndroid() {
  auto info = co_await platform::AdvertisingIdBridge::GetAdvertisingIdInfo();
  // Absent info ends here, before the log lines read its fields.
  if (!info) co_return std::nullopt;
  engine::Log::Info("Advertising ID: " + info->id);
  engine::Log::Info(std::string("Limit Ad Tracking Enabled: ") + (info->limitAdTracking ? "True" : "False"));
  co_return info->id;
}
