#pragma once
#include <optional>
#include <string>

#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"

// Fetches the device's advertising id through the platform bridge. Lives on
// the SDK's plug-in object; the log-in asks it for the id.
class AdvertiseIdManager : public engine::Component {
 public:
  // The cached instance, else one found in the loaded scenes (then cached), else null.
  static AdvertiseIdManager* Instance();

  // The advertising id, or absent when the service gave no info; ends with the
  // bridge's exception on a device without the service.
  engine::Task<std::optional<std::string>> GetAdvertisingIdForAndroid();
  static std::string GetAdvertisingIdForIos(std::string idfa) { return idfa; }
};
