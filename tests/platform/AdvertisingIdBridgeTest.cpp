/*
 * Checks the asynchronous lookup of the advertising id: its delay, its scripted outcomes and how
 * long the id lasts. Each lookup returns a handle that is finished by stepping frames, and its
 * result is read only after that. The id belongs to the device folder and survives a new engine,
 * while scripts and the lookup count end with the engine they were made on.
 */
#include "platform/AdvertisingId/AdvertisingIdBridge.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "platform/Device/DeviceInfo.h"
#include "tests/platform/DeviceFixture.h"

using platform::AdvertisingIdBridge;
using platform::AdvertisingService;

namespace {

class AdvertisingIdBridgeTest : public platformtest::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    NewRun();
  }
};

TEST_F(AdvertisingIdBridgeTest, AnswersAfterARealTimeDelayEvenWhenPaused) {
  // A time scale of 0 stops game time, so a delay measured in it would never end and the wait
  // below would run out.
  engine::Time::SetTimeScale(0.f);
  auto lookup = AdvertisingIdBridge::GetAdvertisingIdInfo();
  EXPECT_FALSE(lookup.IsDone());
  ASSERT_TRUE(driver->RunUntil([&] { return lookup.IsDone(); }, 1.0));
  auto info = lookup.Result();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->id.size(), 36u);

  // A second lookup gives the same id but is still counted, hence the 2.
  auto again = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return again.IsDone(); }, 1.0));
  EXPECT_EQ(again.Result()->id, info->id);
  EXPECT_EQ(AdvertisingIdBridge::LookupCount(), 2);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(AdvertisingIdBridgeTest, ScriptedOutcomesLastAsLongAsTheirEngine) {
  AdvertisingIdBridge::Configure({.service = AdvertisingService::Missing});
  auto missing = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return missing.IsDone(); }, 1.0));
  // A missing service still completes the lookup; the exception comes out when the result is read.
  // Having no info is different: the result is then an empty optional and nothing is thrown.
  EXPECT_THROW(missing.Result(), platform::AdvertisingServiceMissing);

  AdvertisingIdBridge::Configure({.service = AdvertisingService::NoInfo});
  auto noInfo = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return noInfo.IsDone(); }, 1.0));
  EXPECT_FALSE(noInfo.Result().has_value());

  // The next run answers as the defaults say, with the installation's id.
  NewRun();
  auto first = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return first.IsDone(); }, 1.0));
  ASSERT_TRUE(first.Result().has_value());
  EXPECT_EQ(AdvertisingIdBridge::LookupCount(), 1);
  NewRun();
  auto again = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return again.IsDone(); }, 1.0));
  EXPECT_EQ(again.Result()->id, first.Result()->id);

  // The user resets the advertising id: the service draws a new one.
  std::filesystem::remove(folder / "advertising-id");
  // The file was removed while the same engine kept running, so this passes only if a lookup goes
  // back to the file instead of answering from an id kept in memory.
  auto second = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return second.IsDone(); }, 1.0));
  EXPECT_NE(first.Result()->id, second.Result()->id);
}

}  // namespace
