#include "tests/game/support/Shell.h"

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/GeneralFunction.h"
#include "platform/AdvertisingId/AdvertisingIdBridge.h"
#include "platform/Device/DeviceInfo.h"
#include "platform/OfferBoard/OfferBoard.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/OfferWallKit/WallScreen.h"
#include "platform/PlacementWall/PlacementWall.h"
#include "platform/Vibration/Vibration.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"

namespace game::testing {

using namespace Zorbel::SDK::Ads;

namespace {
// The walls' stand-ins as a new phone has them: not connected, nothing sent, no scripted user.
void ResetOfferWalls() {
  platform::CurrencyCallbacks::Reset();
  platform::PlacementWall::Reset();
  platform::OfferBoard::Reset();
  platform::WallScreen::ScriptUser(std::nullopt);
}
}  // namespace

FreshDevice::FreshDevice() {
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("dataFolder", folder_.Path().string());
  engine::Preferences::Open(folder_.Path() / "preferences.sqlite3");
  DataSave::DeleteAll();
  platform::DeviceInfo::Reset();
  platform::AdvertisingIdBridge::Reset();
  platform::Vibration::Reset();
  ResetOfferWalls();
  ZorbelLoginSupport::ResetForNewRun();
  ZorbelSupport::SetAds(nullptr);
  UseOfflineServer();
}

FreshDevice::~FreshDevice() {
  ResetOfferWalls();
  ZorbelLoginSupport::ResetForNewRun();
  ZorbelSupport::SetAds(nullptr);
  engine::Preferences::Close();
  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
}

void FreshDevice::UseOfflineServer() {
  engine::Settings::Current().Set("ZorbelConfig.isFakeServer", true);
  ZorbelConfig::Reload();
  ZorbelSupport::Initialise();
  ZorbelHttpSupport::SetFakeServerHook(
      [](const std::string& path, const std::string& body) { return FakeServer::Instance.GetFakeUrl(path, body); });
}

void FreshDevice::UseBackend(const std::string& origin, const std::filesystem::path& caFile) {
  auto& settings = engine::Settings::Current();
  settings.Set("ZorbelConfig.isFakeServer", false);
  settings.Set("ZorbelConfig.domain", origin);
  settings.Set("ZorbelConfig.caFile", caFile.string());
  ZorbelConfig::Reload();
}

bool StartShell(engine::HeadlessDriver& driver, double maxSeconds) {
  InstallSdk(driver.GetEngine());
  ZorbelSupport::RegisterLoadHooks();
  engine::SceneManager::LoadSceneNow("HomeScene");
  return driver.RunUntil(
      [] {
        auto* shell = GeneralFunction::intance.Get();
        return shell && shell->StartUpFinished();
      },
      maxSeconds);
}

}  // namespace game::testing
