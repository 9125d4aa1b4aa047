#include "platform/Device/DeviceInfo.h"

#include <gtest/gtest.h>

#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

class DeviceInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("dataFolder", folder.string());
    platform::DeviceInfo::Reset();
  }
  void TearDown() override {
    engine::Settings::Current() = engine::Settings();
    platform::DeviceInfo::Reset();
  }
  testsupport::TempFolder tempFolder;
  std::filesystem::path folder = tempFolder.Path();
};

TEST_F(DeviceInfoTest, DeviceIdIsStablePerInstallation) {
  auto first = platform::DeviceInfo::UniqueDeviceId();
  EXPECT_EQ(first.size(), 32u);
  platform::DeviceInfo::Reset();  // a new run of the program
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), first);

  std::filesystem::remove_all(folder);  // a new installation
  platform::DeviceInfo::Reset();
  EXPECT_NE(platform::DeviceInfo::UniqueDeviceId(), first);
}

TEST_F(DeviceInfoTest, SettingsOverrideTheData) {
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.woodspin.game");
  engine::Settings::Current().Set("applicationId", "com.example.other");
  engine::Settings::Current().Set("deviceId", "fixed-device");
  platform::DeviceInfo::Reset();
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.example.other");
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), "fixed-device");
}

}  // namespace
