#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "engine/App/WindowDriver.h"
#include "engine/Render/Image.h"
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

// The program in a real window of the reference layout `width` x `height`,
// with sound, the SDK and the game installed and "HomeScene" loading. Throws
// std::runtime_error when no display can be opened.
std::unique_ptr<engine::WindowDriver> OpenHomeWindow(const char* title, int width, int height);

// Steps 1/60 s frames until `condition` holds, at most `maxFrames`; whether it held.
bool StepUntil(engine::WindowDriver& driver, const std::function<bool()>& condition, int maxFrames);
void Steps(engine::WindowDriver& driver, int frames);

struct Rgb {
  int r, g, b;
};
// The window's last frame, kept as `fileName` (.png) in `folder`.
engine::Image SaveShot(engine::WindowDriver& driver, const std::filesystem::path& folder, const std::string& fileName);
// The pixel at (x, y) of a `width` x `height` layout from the top left, scaled to the frame drawn.
Rgb PixelAt(const engine::Image& image, int x, int y, int width, int height);

}  // namespace game::testing
