#include "platform/Device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

class DeviceInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("dataFolder", folder.string());
    NewRun();
  }
  void TearDown() override {
    driver.reset();
    engine::Settings::Current() = engine::Settings();
  }
  // A new run of the program: a new engine.
  void NewRun() {
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>();
  }
  testsupport::TempFolder tempFolder;
  std::filesystem::path folder = tempFolder.Path();
  std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_F(DeviceInfoTest, DeviceIdIsStablePerInstallation) {
  auto first = platform::DeviceInfo::UniqueDeviceId();
  EXPECT_EQ(first.size(), 32u);
  NewRun();
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), first);

  std::filesystem::remove_all(folder);  // a new installation
  NewRun();
  EXPECT_NE(platform::DeviceInfo::UniqueDeviceId(), first);
}

TEST_F(DeviceInfoTest, SettingsOverrideTheData) {
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.woodspin.game");
  platform::DeviceInfo::UniqueDeviceId();
  engine::Settings::Current().Set("applicationId", "com.example.other");
  engine::Settings::Current().Set("deviceId", "fixed-device");
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.example.other");
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), "fixed-device");
}

}  // namespace
