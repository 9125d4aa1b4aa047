#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Storage/Preferences.h"
#include "platform/Device/DeviceInfo.h"
#include "sdk/Modules/DataSave.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelLoginSupport.h"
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
    ZorbelConfig::Reload();
    engine::Preferences::Open(folder / "preferences.sqlite");
    DataSave::DeleteAll();
    engine::Log::SetEchoToStderr(false);
    ZorbelLoginSupport::ResetForNewRun();
    driver = std::make_unique<engine::HeadlessDriver>();
    InstallSdk(driver->GetEngine());
    ZorbelCore::InitializeOnLoad();
  }
  ~OfflineDevice() {
    using namespace Zorbel::SDK::Ads;
    driver.reset();
    ZorbelLoginSupport::ResetForNewRun();
    engine::Preferences::Close();
    engine::Settings::Current() = engine::Settings();
    ZorbelConfig::Reload();
    std::filesystem::remove_all(folder);
  }
  OfflineDevice(const OfflineDevice&) = delete;
  OfflineDevice& operator=(const OfflineDevice&) = delete;

  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace bench
