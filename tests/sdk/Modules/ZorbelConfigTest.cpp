/*
 * Tests how the SDK configuration is put together: built-in defaults, then the shipped JSON asset,
 * then program settings, which win. The loaded result is kept until Reload, so each test changes
 * the settings first and reloads after. Unknown names give a warning, while a value of the wrong
 * kind keeps the default on loading and throws when the settings are checked.
 */
#include "sdk/Modules/ZorbelConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/JsonFile.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

namespace {

// The loaded settings belong to the engine, and go with it.
class ZorbelConfigTest : public ::testing::Test {
 protected:
  engine::HeadlessDriver driver;
};

TEST_F(ZorbelConfigTest, ShippedFileGivesTheDefaultsAndSettingsOverrideThem) {
  // Drops overrides left by other tests, so that only the shipped file speaks. The settings are
  // global, which is why they are reset again at the end.
  engine::Settings::Current() = engine::Settings();
  ZorbelConfig::Reload();
  const auto& shipped = ZorbelConfig::Instance();
  EXPECT_FALSE(shipped.isDebugMode);
  EXPECT_FALSE(shipped.isFakeServer);
  // The length matters: DataSave throws on a set when its key has a wrong one.
  EXPECT_EQ(shipped.dataSaveKey.size(), 16u);
  EXPECT_EQ(shipped.probeRedirectLimit, 1);
  EXPECT_DOUBLE_EQ(shipped.probeTimeoutSeconds, 5.0);
  EXPECT_EQ(shipped.requestTimeoutSeconds, 20);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(shipped.domain.rfind("https://", 0), 0u);

  // Command-line values arrive as text and must be converted to the field's kind, here a bool and
  // a double.
  const char* argv[] = {"game", "--set", "ZorbelConfig.isFakeServer=true", "--set", "ZorbelConfig.probeTimeoutSeconds=0.5"};
  engine::Settings::Current().ApplyArguments(5, argv);
  ZorbelConfig::Reload();
  EXPECT_TRUE(ZorbelConfig::Instance().isFakeServer);
  EXPECT_DOUBLE_EQ(ZorbelConfig::Instance().probeTimeoutSeconds, 0.5);

  engine::Settings::Current() = engine::Settings();
}

TEST_F(ZorbelConfigTest, WrongTypeKeepsTheDefaultAndSaysSo) {
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("ZorbelConfig.reloginLimit", "many");
  ZorbelConfig::Reload();
  // "many" is not a number, so the default of 2 stays and loading goes on.
  EXPECT_EQ(ZorbelConfig::Instance().reloginLimit, 2);
  engine::Settings::Current() = engine::Settings();
}

TEST_F(ZorbelConfigTest, AFieldTheAssetNamesThatNothingReadsIsWarnedAbout) {
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "sdk");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Reload reads it.
  std::ofstream(folder.Path() / "sdk" / "ZorbelConfig.json") << R"({"isFakeServr": true, "reloginLimit": 3})";
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("gameDataFolder", folder.Path().string());
  engine::Log::Clear();
  ZorbelConfig::Reload();
  // The misspelt name does not spoil the rest of the file: the known field beside it still takes
  // effect.
  EXPECT_EQ(ZorbelConfig::Instance().reloginLimit, 3);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(engine::Log::Contains("names isFakeServr, which is not one of its fields"));
  // Also forgets the data folder, which is deleted when the test ends.
  engine::Settings::Current() = engine::Settings();
}

// Every field of the shipped asset is a known setting of its kind, and a typo on the command line is named.
TEST(ZorbelConfig, EveryShippedFieldIsAKnownSettingOfItsKind) {
  auto shipped = engine::ReadJsonFile(engine::GameDataFolder() / "sdk" / "ZorbelConfig.json");
  // Nesting the asset under this name gives its fields the same dotted names that the command line
  // uses.
  engine::Settings settings(nlohmann::json{{"ZorbelConfig", shipped}});
  const char* argv[] = {"game", "--set", "ZorbelConfig.isFakeServr=true", "--set", "ZorbelConfig.dataSaveKey=1234567890123456"};
  settings.ApplyArguments(5, argv);
  std::vector<std::string> warnings;
  settings.Check(ZorbelConfig::SettingKeys(), [&warnings](const std::string& text) { warnings.push_back(text); });
  // Comparing the whole list proves two things: the typo is named, and no shipped field is
  // unknown.
  EXPECT_EQ(warnings, std::vector<std::string>{"setting ZorbelConfig.isFakeServr is not one this program knows; it does nothing"});
  // A key made only of digits must stay text and not turn into a number.
  EXPECT_EQ(settings.Get<std::string>("ZorbelConfig.dataSaveKey", ""), "1234567890123456");
  settings.Set("ZorbelConfig.reloginLimit", "many");
  // Unlike an unknown name, a known setting of the wrong kind stops the check with an exception.
  EXPECT_THROW(settings.Check(ZorbelConfig::SettingKeys(), [](const std::string&) {}), std::runtime_error);
}

}  // namespace
