#pragma once
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Tasks/Task.h"

namespace platform {

struct AdvertisingIdInfo {
  std::string id;
  bool limitAdTracking = false;
};

// What the device's advertising service does when asked.
enum class AdvertisingService {
  Available,  // answers with the installation's advertising id
  NoInfo,     // answers without an info object
  Missing,    // no advertising service on the device: the lookup throws
};

struct AdvertisingIdDef {
  AdvertisingService service = AdvertisingService::Available;
  double delaySeconds = 0.05;  // real time before the answer arrives
  bool limitAdTracking = false;
};

// Thrown by a lookup on a device without the advertising service.
class AdvertisingServiceMissing : public std::runtime_error {
 public:
  AdvertisingServiceMissing() : std::runtime_error("advertising id service is not available on this device") {}
};

// The bridge to the phone's advertising-id service. The answer arrives on the
// main thread after a short real-time delay, as the service's does. What tests
// configure belongs to the current engine: a new engine has the defaults.
class AdvertisingIdBridge {
 public:
  static engine::Task<std::optional<AdvertisingIdInfo>> GetAdvertisingIdInfo();

  static void Configure(AdvertisingIdDef def);
  static int LookupCount();
};

}  // namespace platform
