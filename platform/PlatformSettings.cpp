/*
 * Supplies the table of setting keys the platform code accepts, each paired with the kind of value
 * it holds.
 */
#include "platform/PlatformSettings.h"

namespace platform {

// Builds a new vector on every call, so a caller may extend or reorder its own copy without
// affecting others.
std::vector<engine::KnownSetting> PlatformSettings() {
  using enum engine::SettingKind;
  // The kinds are written bare thanks to the using enum above. A key ending in ".*" has a wildcard
  // as its last part, where the others are spelled out in full.
  return {
      {"applicationId", Text},
      {"deviceId", Text},
      {"analytics.eventsFile", Text},
      {"offerWalls.backend", Text},
      {"offerWalls.caFile", Text},
      {"offerWalls.secret", Text},
      {"offerWalls.secretFile", Text},
      {"adNetwork.testUnitIds.*", Text},
      {"adNetwork.initialiseSeconds", Number},
      {"adNetwork.loadSeconds", Number},
      {"adNetwork.failLoads.*", WholeNumber},
      {"adNetwork.lifetimeSeconds.*", Number},
      {"adNetwork.countdownSeconds.*", Number},
      {"adNetwork.closeEarlySeconds", Number},
      {"adNetwork.paid.valueMicros", WholeNumber},
      {"adNetwork.paid.currencyCode", Text},
      {"adNetwork.paid.precision", WholeNumber},
      {"adNetwork.reward.type", Text},
      {"adNetwork.reward.amount", Number},
      {"adNetwork.viewer", Text},
      {"adNetwork.pixelsPerPoint", Number},
      {"adNetwork.pauseGameWhileShowing", TrueOrFalse},
      {"adNetwork.backendUrl", Text},
      {"adNetwork.caFile", Text},
      {"adNetwork.secret", Text},
      {"adNetwork.secretFile", Text},
      {"adNetwork.callbackTimeoutSeconds", Number},
      {"adNetwork.native.*", Text},
  };
}

}  // namespace platform
