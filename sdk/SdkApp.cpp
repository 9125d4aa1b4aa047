/*
 * Prepares an engine for the SDK and lists the settings that the SDK and its platform layer read.
 */
#include "sdk/SdkApp.h"

#include "engine/Storage/Preferences.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "platform/OfferWallKit/CurrencyCallbacks.h"
#include "platform/PlatformSettings.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Networld/detail/CurlTransfer.h"

namespace Zorbel::SDK::Ads {

void InstallSdk(engine::Engine& engine) {
  detail::InstallHttpPump(engine);
  engine::Preferences::InstallFlush(engine);
  platform::AdNetwork::Install(engine);
  platform::CurrencyCallbacks::Install(engine);
  ZorbelCore::RegisterComponents();
}

std::vector<engine::KnownSetting> SdkSettings() {
  auto keys = ZorbelConfig::SettingKeys();
  auto platformKeys = platform::PlatformSettings();
  // The platform's keys are held in a variable because both iterators must come from the same
  // vector. Nothing removes duplicates, so a key in both lists appears twice.
  keys.insert(keys.end(), platformKeys.begin(), platformKeys.end());
  return keys;
}

}  // namespace Zorbel::SDK::Ads
