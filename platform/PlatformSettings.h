#pragma once
#include <vector>

#include "engine/Core/Settings.h"

namespace platform {

// The settings the stand-ins read: the device identity, the analytics event
// file, the offer walls' callbacks and "adNetwork.*" over the ad network's data.
std::vector<engine::KnownSetting> PlatformSettings();

}  // namespace platform
