#pragma once
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "tests/support/TempFolder.h"

namespace game::testing {

// A fresh device for one test: its own data folder (the SDK's local store,
// the device id), stored preferences and settings, no log-in state, and the
// offline server answering the SDK. Undone when it goes.
class FreshDevice {
 public:
  FreshDevice();
  ~FreshDevice();
  FreshDevice(const FreshDevice&) = delete;
  FreshDevice& operator=(const FreshDevice&) = delete;

  const std::filesystem::path& Folder() const { return folder_.Path(); }
  // The SDK answers on the device (the default), or talks HTTPS to `origin`.
  static void UseOfflineServer();
  static void UseBackend(const std::string& origin, const std::filesystem::path& caFile);

 private:
  testsupport::TempFolder folder_;
};

// Loads the first scene, "HomeScene", and runs the start-up sequence until
// the loading screen has closed; false if it did not within `maxSeconds`.
bool StartShell(engine::HeadlessDriver& driver, double maxSeconds = 20.0);

// A pixel read from a screenshot.
struct Rgb {
  int r, g, b;
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// The play button's and price tags' green, not a greyed-out control.
inline bool Green(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }

}  // namespace game::testing
