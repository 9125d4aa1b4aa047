#include <gtest/gtest.h>

#include <fstream>

#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

using namespace engine;

TEST(SettingsTest, FileValuesAndCommandLineOverrides) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "settings.json";
  std::ofstream(file) << R"({"server": {"port": 8443, "host": "127.0.0.1"}, "debug": false})";
  const char* argv[] = {"prog", "--set", "server.port=9000", "--set=debug=true", "--set", "name=plain text", "rest"};
  auto settings = Settings::Load(file, 7, argv);
  EXPECT_EQ(settings.Get<int>("server.port", 0), 9000);
  EXPECT_EQ(settings.Get<std::string>("server.host", ""), "127.0.0.1");
  EXPECT_TRUE(settings.Get<bool>("debug", false));
  EXPECT_EQ(settings.Get<std::string>("name", ""), "plain text");
  EXPECT_EQ(settings.Get<int>("missing.deep", 7), 7);
  EXPECT_EQ(settings.Get<int>("server.host", 3), 3);  // wrong type falls back
}

TEST(SettingsTest, BadInputIsAClearError) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "bad.json";
  std::ofstream(file) << "{ not json";
  EXPECT_THROW(Settings::Load(file), std::runtime_error);
  const char* argv[] = {"prog", "--set", "novalue"};
  EXPECT_THROW(Settings::Load({}, 3, argv), std::runtime_error);
}

TEST(SettingsTest, ASecretComesFromItsValueElseTheFirstLineOfItsFile) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "secret";
  std::ofstream(file) << "from-file\nsecond line\n";
  EXPECT_EQ(SecretFromValueOrFile("given", file.string()), "given");
  EXPECT_EQ(SecretFromValueOrFile("", file.string()), "from-file");
  EXPECT_EQ(SecretFromValueOrFile("", ""), "");
  EXPECT_EQ(SecretFromValueOrFile("", (folder.Path() / "missing").string()), "");
}
