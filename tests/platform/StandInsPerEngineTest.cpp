// What tests script on the stand-ins belongs to the engine it was set on: the
// next engine finds every stand-in as a new phone has it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/AdNetwork/AdNetwork.h"
#include "platform/AdvertisingId/AdvertisingIdBridge.h"
#include "platform/Analytics/AnalyticsService.h"
#include "platform/Device/DeviceInfo.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "platform/Vibration/Vibration.h"
#include "tests/platform/DeviceFixture.h"

namespace {

using namespace platform;

class StandInsPerEngine : public platformtest::DeviceFixture {
 protected:
  void NewEngine() { NewRun(); }
  void Installed(engine::Engine& engine) override {
    AdNetwork::Install(engine);
    CurrencyCallbacks::Install(engine);
  }
  // The outcome of one interstitial load.
  bool LoadSucceeds() {
    // Empty means no answer yet, which keeps a load that never reports apart from one that reports
    // a failure. A timeout fails the expectation below and then counts as a failed load.
    std::optional<bool> loaded;
    AdNetwork::LoadInterstitial("unit-i", {}, [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
      loaded = ad != nullptr;
    });
    EXPECT_TRUE(driver->RunUntil([&] { return loaded.has_value(); }, 5.0));
    return loaded.value_or(false);
  }

};

TEST_F(StandInsPerEngine, WhatOneEngineScriptedTheNextDoesNotSee) {
  NewEngine();
  // Two errors are scripted and the load below uses one, so one is left over that the next engine
  // could wrongly meet.
  AdNetwork::ScriptLoadError(AdFormat::Interstitial, AdErrorCode::NoFill, 2);
  EXPECT_FALSE(LoadSucceeds());
  Vibration::Vibrate(120);
  AnalyticsService::ScriptUnavailable(5);
  AnalyticsService::LogEvent("played");
  AdvertisingIdBridge::Configure({.service = AdvertisingService::Missing});
  PlacementWall::Script({.connectFails = true});
  PlacementWall::OnConnectSuccess().Add(this, [] {});
  OfferBoard::Start("app-1", std::nullopt, false);
  WallScreen::ScriptUser(WallUser{.completeOffers = {0}, .secondsOnWall = 9.0, .closes = false});
  // Nothing listens on port 1 of this machine: the POST is refused, but its answer is written
  // down only in a later frame, so the callback is pending now.
  engine::Settings::Current().Set("offerWalls.backend", "https://127.0.0.1:1");
  CurrencyCallbacks::Send({"tapjoy", "tx-1", "ads-1", "key-1", 40});
  ASSERT_EQ(CurrencyCallbacks::PendingCount(), 1u);
  // The id is read before its file is removed. After that, only a value still held in memory could
  // bring the same id back on the next engine.
  const auto deviceId = DeviceInfo::UniqueDeviceId();
  std::filesystem::remove(folder / "device-id");  // a new installation

  NewEngine();
  EXPECT_TRUE(LoadSucceeds()) << "the load error scripted for two loads was used once";
  EXPECT_TRUE(Vibration::Calls().empty());
  EXPECT_TRUE(AnalyticsService::SentEvents().empty());
  auto check = AnalyticsService::EnsureDependenciesAsync();
  ASSERT_TRUE(driver->RunUntil([&] { return check.IsDone(); }, 1.0));
  EXPECT_EQ(check.Result(), ServiceStatus::Available);
  auto lookup = AdvertisingIdBridge::GetAdvertisingIdInfo();
  ASSERT_TRUE(driver->RunUntil([&] { return lookup.IsDone(); }, 1.0));
  EXPECT_NO_THROW(EXPECT_TRUE(lookup.Result().has_value()));
  // The listener was added with the fixture as its owner, and the fixture is still alive here, so
  // only the change of engine can have dropped it.
  EXPECT_EQ(PlacementWall::OnConnectSuccess().Count(), 0u);
  PlacementWall::Connect("key-1", {});
  EXPECT_TRUE(driver->RunUntil([] { return PlacementWall::IsConnected(); }, 2.0));
  EXPECT_FALSE(OfferBoard::IsStarted());
  EXPECT_EQ(OfferBoard::StartCount(), 0);
  EXPECT_EQ(CurrencyCallbacks::PendingCount(), 0u);
  EXPECT_EQ(CurrencyCallbacks::LastSent(), 0u);
  EXPECT_NE(DeviceInfo::UniqueDeviceId(), deviceId) << "the id of the earlier installation was kept";
}

TEST_F(StandInsPerEngine, TheCurrencyCallbacksAreTheInstalledEnginesOnly) {
  EXPECT_FALSE(CurrencyCallbacks::IsInstalled());
  // Without an installed engine, Send throws instead of keeping the callback for later.
  EXPECT_THROW(CurrencyCallbacks::Send({"tapjoy", "tx-1", "ads-1", "key-1", 40}), std::logic_error);
  NewEngine();
  EXPECT_TRUE(CurrencyCallbacks::IsInstalled());
  // Installing again on the same engine must hand back the very object that Get returns, hence the
  // comparison of addresses.
  EXPECT_EQ(&CurrencyCallbacks::Install(driver->GetEngine()), &CurrencyCallbacks::Get());
  // Once the driver is gone, IsInstalled must still be callable and answer false.
  driver.reset();
  EXPECT_FALSE(CurrencyCallbacks::IsInstalled());
}

}  // namespace
