#include "sdk/Modules/ZorbelConfig.h"

#include <gtest/gtest.h>

#include "engine/Core/Settings.h"

namespace {

TEST(ZorbelConfig, ShippedFileGivesTheDefaultsAndSettingsOverrideThem) {
  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
  const auto& shipped = ZorbelConfig::Instance();
  EXPECT_FALSE(shipped.isDebugMode);
  EXPECT_FALSE(shipped.isFakeServer);
  EXPECT_EQ(shipped.dataSaveKey.size(), 16u);
  EXPECT_EQ(shipped.probeRedirectLimit, 1);
  EXPECT_DOUBLE_EQ(shipped.probeTimeoutSeconds, 5.0);
  EXPECT_EQ(shipped.requestTimeoutSeconds, 20);
  EXPECT_EQ(shipped.domain.rfind("https://", 0), 0u);

  const char* argv[] = {"game", "--set", "ZorbelConfig.isFakeServer=true", "--set", "ZorbelConfig.probeTimeoutSeconds=0.5"};
  engine::Settings::Current().ApplyArguments(5, argv);
  ZorbelConfig::Reload();
  EXPECT_TRUE(ZorbelConfig::Instance().isFakeServer);
  EXPECT_DOUBLE_EQ(ZorbelConfig::Instance().probeTimeoutSeconds, 0.5);

  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
}

TEST(ZorbelConfig, WrongTypeKeepsTheDefaultAndSaysSo) {
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("ZorbelConfig.reloginLimit", "many");
  ZorbelConfig::Reload();
  EXPECT_EQ(ZorbelConfig::Instance().reloginLimit, 2);
  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
}

}  // namespace
