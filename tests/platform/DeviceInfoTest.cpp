/*
 * Checks that the device id is kept in the data folder, so that it outlives an engine but not the
 * folder, and that settings take precedence over stored or built-in values.
 */
#include "platform/Device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Core/Settings.h"
#include "tests/platform/DeviceFixture.h"

namespace {

class DeviceInfoTest : public platformtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    NewRun();
  }
};

TEST_F(DeviceInfoTest, DeviceIdIsStablePerInstallation) {
  auto first = platform::DeviceInfo::UniqueDeviceId();
  EXPECT_EQ(first.size(), 32u);
  NewRun();
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), first);

  std::filesystem::remove_all(folder);  // a new installation
  // The folder itself was deleted, not just its content, and the new run still has to come up with
  // an id.
  NewRun();
  EXPECT_NE(platform::DeviceInfo::UniqueDeviceId(), first);
}

TEST_F(DeviceInfoTest, SettingsOverrideTheData) {
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.woodspin.game");
  // Asking once first means that an id already exists when the setting arrives, and the setting
  // must win even then.
  platform::DeviceInfo::UniqueDeviceId();
  engine::Settings::Current().Set("applicationId", "com.example.other");
  engine::Settings::Current().Set("deviceId", "fixed-device");
  EXPECT_EQ(platform::DeviceInfo::ApplicationId(), "com.example.other");
  EXPECT_EQ(platform::DeviceInfo::UniqueDeviceId(), "fixed-device");
}

}  // namespace
