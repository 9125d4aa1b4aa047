#include "sdk/SdkApp.h"

#include "engine/Storage/Preferences.h"
#include "platform/AdNetwork/AdNetwork.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Networld/detail/CurlTransfer.h"

namespace Zorbel::SDK::Ads {

void InstallSdk(engine::Engine& engine) {
  detail::InstallHttpPump(engine);
  engine::Preferences::InstallFlush(engine);
  platform::AdNetwork::Install(engine);
  ZorbelCore::RegisterComponents();
}

}  // namespace Zorbel::SDK::Ads
