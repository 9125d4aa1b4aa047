#pragma once
#include <vector>

#include "engine/Core/Settings.h"

namespace engine {
class Engine;
}

namespace Zorbel::SDK::Ads {

// Makes a running engine ready for the SDK: the HTTP pump that drives every
// request, the stored-preferences flush, the ad network, the offer walls' currency
// callbacks, and the SDK's component types for the template loader. Idempotent. Programs call it beside InstallGame and
// SDK test fixtures call it; the SDK never adds a system on its own.
void InstallSdk(engine::Engine& engine);

// The settings the SDK and the stand-ins it installs read: "ZorbelConfig.*" and the platform's.
std::vector<engine::KnownSetting> SdkSettings();

}  // namespace Zorbel::SDK::Ads
