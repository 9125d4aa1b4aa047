/*
 * Gives a test a clean device and brings the game's shell up on it. FreshDevice resets the
 * process-wide settings, opens preferences in its own folder and points the SDK at the offline
 * server; StartShell then loads the first scene and steps the driver until start-up is over.
 */
#include "tests/game/support/Shell.h"

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/GeneralFunction.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"

namespace game::testing {

using namespace Zorbel::SDK::Ads;

FreshDevice::FreshDevice() {
  // Settings are cleared before the folder is set, so nothing from an earlier test survives and
  // the SDK starts with this device's folder.
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("dataFolder", folder_.Path().string());
  engine::Preferences::Open(folder_.Path() / "preferences.sqlite3");
  UseOfflineServer();
}

FreshDevice::~FreshDevice() {
  // Runs before folder_ is destroyed, so the database is closed by the time its folder goes.
  engine::Preferences::Close();
  engine::Settings::Current() = engine::Settings();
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
        // The shell is null until the scene has created it, so both conditions are polled each
        // time.
        auto* shell = GeneralFunction::intance.Get();
        return shell && shell->StartUpFinished();
      },
      maxSeconds);
}

}  // namespace game::testing
