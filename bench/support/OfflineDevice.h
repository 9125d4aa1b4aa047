#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Storage/Preferences.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/SdkApp.h"

namespace bench {

// A fresh device for the SDK benchmarks: a data folder of its own and the SDK
// installed on a headless engine in offline-server mode. Each benchmark sets
// the offline-server hook that answers for what it measures.
struct OfflineDevice {
  OfflineDevice(const std::string& folderPrefix, const std::string& applicationId) {
    using namespace Zorbel::SDK::Ads;
    folder = std::filesystem::temp_directory_path() / (folderPrefix + platform::NewRandomId());
    std::filesystem::create_directories(folder);
    engine::Settings::Current() = engine::Settings();
    engine::Settings::Current().Set("dataFolder", folder.string());
    engine::Settings::Current().Set("applicationId", applicationId);
    engine::Settings::Current().Set("ZorbelConfig.isFakeServer", true);
    engine::Preferences::Open(folder / "preferences.sqlite");
    engine::Log::SetEchoToStderr(false);
    NewRun();
  }
  ~OfflineDevice() {
    driver.reset();
    engine::Preferences::Close();
    engine::Settings::Current() = engine::Settings();
    std::filesystem::remove_all(folder);
  }
  // The program starts again on the same device: a new engine, so a new run of the SDK.
  void NewRun() {
    using namespace Zorbel::SDK::Ads;
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>();
    InstallSdk(driver->GetEngine());
    ZorbelCore::InitializeOnLoad();
  }
  OfflineDevice(const OfflineDevice&) = delete;
  OfflineDevice& operator=(const OfflineDevice&) = delete;

  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace bench
