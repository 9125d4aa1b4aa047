#include "platform/AdvertisingId/AdvertisingIdBridge.h"

#include <gtest/gtest.h>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "platform/Device/DeviceInfo.h"
#include "tests/support/TempFolder.h"

using platform::AdvertisingIdBridge;
using platform::AdvertisingService;

namespace {

class AdvertisingIdBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Current().Set("dataFolder", folder.string());
    AdvertisingIdBridge::Reset();
  }
  void TearDown() override {
    AdvertisingIdBridge::Reset();
    engine::Settings::Current() = engine::Settings();
  }
  testsupport::TempFolder tempFolder;
  std::filesystem::path folder = tempFolder.Path();
  engine::HeadlessDriver driver;
};

TEST_F(AdvertisingIdBridgeTest, AnswersAfterARealTimeDelayEvenWhenPaused) {
  engine::Time::SetTimeScale(0.f);
  auto lookup = AdvertisingIdBridge::GetAdvertisingIdInfo();
  EXPECT_FALSE(lookup.IsDone());
  ASSERT_TRUE(driver.RunUntil([&] { return lookup.IsDone(); }, 1.0));
  auto info = lookup.Result();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->id.size(), 36u);

  auto again = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver.RunUntil([&] { return again.IsDone(); }, 1.0));
  EXPECT_EQ(again.Result()->id, info->id);
  EXPECT_EQ(AdvertisingIdBridge::LookupCount(), 2);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(AdvertisingIdBridgeTest, ScriptedOutcomesAndReset) {
  AdvertisingIdBridge::Configure({.service = AdvertisingService::Missing});
  auto missing = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver.RunUntil([&] { return missing.IsDone(); }, 1.0));
  EXPECT_THROW(missing.Result(), platform::AdvertisingServiceMissing);

  AdvertisingIdBridge::Configure({.service = AdvertisingService::NoInfo});
  auto noInfo = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver.RunUntil([&] { return noInfo.IsDone(); }, 1.0));
  EXPECT_FALSE(noInfo.Result().has_value());

  AdvertisingIdBridge::Reset();
  auto first = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver.RunUntil([&] { return first.IsDone(); }, 1.0));
  AdvertisingIdBridge::Reset();
  auto second = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver.RunUntil([&] { return second.IsDone(); }, 1.0));
  EXPECT_NE(first.Result()->id, second.Result()->id);
}

}  // namespace
