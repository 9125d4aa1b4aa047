#include "tests/game/support/Shell.h"

#include "engine/Audio/AudioSystem.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Render/RenderSystem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Storage/Preferences.h"
#include "game/GameApp.h"
#include "game/SceneNames.h"
#include "game/frontend/GeneralFunction.h"
#include "platform/AdvertisingId/AdvertisingIdBridge.h"
#include "platform/Device/DeviceInfo.h"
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

FreshDevice::FreshDevice() {
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("dataFolder", folder_.Path().string());
  engine::Preferences::Open(folder_.Path() / "preferences.sqlite3");
  DataSave::DeleteAll();
  platform::DeviceInfo::Reset();
  platform::AdvertisingIdBridge::Reset();
  platform::Vibration::Reset();
  ZorbelLoginSupport::ResetForNewRun();
  ZorbelSupport::SetAds(nullptr);
  UseOfflineServer();
}

FreshDevice::~FreshDevice() {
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

std::unique_ptr<engine::WindowDriver> OpenHomeWindow(const char* title, int width, int height) {
  engine::Templates::Clear();
  auto driver = std::make_unique<engine::WindowDriver>(engine::WindowDef{
      .title = title, .referenceWidth = width, .referenceHeight = height, .windowHeight = height});
  driver->GetEngine().AddSystem<engine::AudioSystem>();
  InstallSdk(driver->GetEngine());
  InstallGame(driver->GetEngine());
  ZorbelSupport::RegisterLoadHooks();
  engine::SceneManager::LoadSceneNow(SceneNames::HomeScene);
  return driver;
}

bool StepUntil(engine::WindowDriver& driver, const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    driver.Step(1.f / 60.f);
  }
  return condition();
}

void Steps(engine::WindowDriver& driver, int frames) {
  for (int i = 0; i < frames; ++i) driver.Step(1.f / 60.f);
}

engine::Image SaveShot(engine::WindowDriver& driver, const std::filesystem::path& folder, const std::string& fileName) {
  auto image = driver.GetRenderSystem().Capture();
  image.SavePng(folder / (fileName + ".png"));
  return image;
}

Rgb PixelAt(const engine::Image& image, int x, int y, int width, int height) {
  auto c = image.At(x * image.Width() / width, y * image.Height() / height);
  return {c.r, c.g, c.b};
}

}  // namespace game::testing
