#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/App/WindowDriver.h"
#include "engine/Render/Image.h"
#include "tests/game/support/Shell.h"

namespace game::testing {

// A test of the program in a real window of a 540 x 960 frame (the reference
// layout at half size), with sound, the SDK and the game installed and
// "HomeScene" loading, on a fresh device. Skipped when no display can be
// opened. Its frames are kept as `shotFolder`/`shotPrefix` + name + ".png".
class WindowTest : public ::testing::Test {
 protected:
  static constexpr int Width = 540;
  static constexpr int Height = 960;

  WindowTest(std::string title, std::filesystem::path shotFolder, std::string shotPrefix = "");
  void SetUp() override;
  void TearDown() override;

  // Starts the program in a new window on this device, as a player opening
  // the app; why it could not (no display), or empty.
  std::string Launch();
  // Steps 1/60 s frames until `condition` holds, at most `maxFrames`; whether it held.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames);
  void Steps(int frames);
  // The start-up at four times speed (the loading bar's fills run on game
  // time) until the loading screen has closed, then `settleFrames` frames.
  void FinishStartUp(int settleFrames = 3);
  // Saves the last frame. Pixels are read at places of the 540 x 960 layout,
  // scaled to the frame the window drew (x, y from the top left).
  engine::Image Shot(const std::string& name);
  static Rgb At(const engine::Image& image, int x, int y);

  std::unique_ptr<FreshDevice> device_;
  std::unique_ptr<engine::WindowDriver> driver_;

 private:
  std::string title_;
  std::filesystem::path shotFolder_;
  std::string shotPrefix_;
};

}  // namespace game::testing
