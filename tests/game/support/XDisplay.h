#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Render/Image.h"
#include "tests/support/ChildProcess.h"

namespace game::testing {

// An X server of the test's own (Xvfb on a display number it picks itself, so
// window tests that run side by side never share one), and the top-level
// windows of the programs started on it: found by process id, tapped through
// XTest, read back with XGetImage, asked to close as a window manager would.
class XDisplay {
 public:
  // Why no private display can be started (Xvfb missing), or empty.
  static std::string Problem();

  // Starts Xvfb (1280 x 1024, 24 bits) with its log in `log`; throws when it does not come up.
  explicit XDisplay(const std::filesystem::path& log);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // ":N", for the DISPLAY of the programs started on it.
  const std::string& Name() const { return name_; }

  // A program's mapped top-level window, once it has one; 0 while it has none.
  unsigned long FindWindowOf(pid_t pid) const;

  // A press of the left button at (x, y), in window pixels from the top left,
  // released after `hold` (so that press and release reach the program in different frames).
  void Tap(unsigned long window, int x, int y, std::chrono::milliseconds hold = std::chrono::milliseconds(40)) const;
  // The window's size in pixels.
  void Size(unsigned long window, int& width, int& height) const;
  // What the window shows now.
  engine::Image Capture(unsigned long window) const;
  // The close request of the window's title bar (WM_DELETE_WINDOW).
  void RequestClose(unsigned long window) const;

 private:
  struct Connection;
  std::unique_ptr<testsupport::ChildProcess> server_;
  std::unique_ptr<Connection> x_;
  std::string name_;
};

}  // namespace game::testing
