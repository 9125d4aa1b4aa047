/*
 * Loads settings from a temporary file, from command-line arguments or from both, then reads them
 * back by dotted key or checks them against a list of known keys. Arguments win over the file:
 * server.port is 8443 in the file and 9000 after --set. Load throws on input it cannot parse, Get
 * falls back to the caller's default, and Check throws on a wrong kind but only warns of an
 * unknown key.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Core/Settings.h"
#include "tests/support/TempFolder.h"

using namespace engine;

TEST(SettingsTest, FileValuesAndCommandLineOverrides) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "settings.json";
  std::ofstream(file) << R"({"server": {"port": 8443, "host": "127.0.0.1"}, "debug": false})";
  // Both spellings are covered: the pair as its own argument and the pair joined to --set by an
  // equals sign. The last word belongs to no --set and must not make the load fail. The count
  // passed to Load has to match this array.
  const char* argv[] = {"prog", "--set", "server.port=9000", "--set=debug=true", "--set", "name=plain text", "rest"};
  auto settings = Settings::Load(file, 7, argv);
  EXPECT_EQ(settings.Get<int>("server.port", 0), 9000);
  EXPECT_EQ(settings.Get<std::string>("server.host", ""), "127.0.0.1");
  EXPECT_TRUE(settings.Get<bool>("debug", false));
  EXPECT_EQ(settings.Get<std::string>("name", ""), "plain text");
  // An absent parent is handled like an absent key: the default comes back and nothing is thrown.
  EXPECT_EQ(settings.Get<int>("missing.deep", 7), 7);
  EXPECT_EQ(settings.Get<int>("server.host", 3), 3);  // wrong type falls back
}

TEST(SettingsTest, BadInputIsAClearError) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "bad.json";
  std::ofstream(file) << "{ not json";
  EXPECT_THROW(Settings::Load(file), std::runtime_error);
  const char* argv[] = {"prog", "--set", "novalue"};
  // An empty path means no file is read, so the error can only come from the argument, which has
  // no equals sign to split key from value.
  EXPECT_THROW(Settings::Load({}, 3, argv), std::runtime_error);
}

TEST(SettingsTest, ASecretComesFromItsValueElseTheFirstLineOfItsFile) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "secret";
  // Two lines, so the result shows that reading stops at the first line break and leaves the break
  // out.
  std::ofstream(file) << "from-file\nsecond line\n";
  EXPECT_EQ(SecretFromValueOrFile("given", file.string()), "given");
  EXPECT_EQ(SecretFromValueOrFile("", file.string()), "from-file");
  EXPECT_EQ(SecretFromValueOrFile("", ""), "");
  EXPECT_EQ(SecretFromValueOrFile("", (folder.Path() / "missing").string()), "");
}

// A program's known settings: a key none of them names is warned about by
// name, a value of the wrong kind is an error naming its key.
TEST(SettingsTest, CheckWarnsOfUnknownKeysAndRefusesWrongKinds) {
  // A star stands for one name in the path, so apps.main.gameId matches apps.*.gameId. Anything
  // below an Object setting is accepted, as apps.main.config.anything shows. Both database and
  // database.file are listed, so either form passes.
  const std::vector<KnownSetting> known = {
      {"dataFolder", SettingKind::Text},        {"randomSeed", SettingKind::WholeNumber},
      {"physics.gravity", SettingKind::NumberList}, {"apps.*.gameId", SettingKind::WholeNumber},
      {"apps.*.config", SettingKind::Object},   {"database", SettingKind::Text},
      {"database.file", SettingKind::Text},     {"debug", SettingKind::TrueOrFalse},
  };
  // The refusal is matched as a part of the error's text, so a case may give just its beginning.
  // The warnings must match exactly, which also means that a refused case expects none.
  struct Case {
    std::vector<const char*> args;
    const char* refused;  // the error's text, or null when accepted
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {{"--set", "dataFolder=/tmp/x", "--set", "randomSeed=7", "--set", "physics.gravity=[0,-9.8]"}, nullptr, {}},
      {{"--set", "dataFoldr=/tmp/x"}, nullptr, {"setting dataFoldr is not one this program knows; it does nothing"}},
      {{"--set", "randomSeed=banana"}, "setting randomSeed must be a whole number, not \"banana\"", {}},
      {{"--set", "randomSeed=1.5"}, "setting randomSeed must be a whole number, not 1.5", {}},
      {{"--set", "debug=yes"}, "setting debug must be true or false, not \"yes\"", {}},
      {{"--set", "physics.gravity=down"}, "setting physics.gravity must be a list of numbers", {}},
      // A text typed on the command line stays text, whatever it looks like.
      {{"--set", "dataFolder=123"}, nullptr, {}},
      {{"--set", "apps.main.gameId=2", "--set", "apps.main.config.anything=1", "--set", "apps.main.gameid=3"},
       nullptr,
       {"setting apps.main.gameid is not one this program knows; it does nothing"}},
      {{"--set", "apps.main.gameId=two"}, "setting apps.main.gameId must be a whole number", {}},
      // A setting that is a text or an object of known keys.
      {{"--set", "database=accounts.db"}, nullptr, {}},
      {{"--set", "database.file=a.db", "--set", "database.fiel=b.db"},
       nullptr,
       {"setting database.fiel is not one this program knows; it does nothing"}},
      {{"--set", "physics=3"}, "setting physics must be an object", {}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Index 2 is the first key=value text, after the program name and --set, so each case needs at
    // least one pair.
    SCOPED_TRACE(std::string(argv[2]));
    auto settings = Settings::Load({}, static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> warnings;
    try {
      settings.Check(known, [&warnings](const std::string& text) { warnings.push_back(text); });
      EXPECT_EQ(c.refused, nullptr) << "accepted";
    } catch (const std::runtime_error& e) {
      // This must stop the test when refused is null, because the next line passes it to find,
      // which reads it as a C string.
      ASSERT_NE(c.refused, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
    }
    EXPECT_EQ(warnings, c.warnings);
  }
  const char* argv[] = {"prog", "--set", "dataFolder=123"};
  auto settings = Settings::Load({}, 3, argv);
  settings.Check(known);
  EXPECT_EQ(settings.Get<std::string>("dataFolder", ""), "123");
}

