#pragma once
#include <string>

namespace platform {

// The phone's identity calls: the application id (package name) and the
// device's unique id. A setting wins whenever it is read; what comes from disk
// is read once per engine.
class DeviceInfo {
 public:
  // The "applicationId" setting, else data/platform/Device.json.
  static std::string ApplicationId();
  // The "deviceId" setting, else an id drawn once per installation and kept
  // in the data folder's "device-id" file.
  static std::string UniqueDeviceId();
};

// A random 128-bit id as 32 lowercase hex digits.
std::string NewRandomId();
// The same, dashed like a GUID text: 8-4-4-4-12 hex digits.
std::string NewRandomGuid();

}  // namespace platform
