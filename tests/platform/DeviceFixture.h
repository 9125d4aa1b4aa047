#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

namespace platformtest {

// A phone with a data folder of its own, run by one engine at a time: NewRun()
// is the program started again on the same device.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("dataFolder", folder.string());
  }
  void TearDown() override {
    driver.reset();
    engine::Settings::Current() = engine::Settings();
  }
  void NewRun() {
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>();
    Installed(driver->GetEngine());
  }
  // What the program installs on each new engine.
  virtual void Installed(engine::Engine&) {}

  testsupport::TempFolder tempFolder;
  std::filesystem::path folder = tempFolder.Path();
  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace platformtest
