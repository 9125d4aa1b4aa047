/*
 * Tests a string map that is kept encrypted in a single preference. The map is loaded on first use
 * in an engine's life and written out whole by each set, so the tests control loading by replacing
 * the engine, and reopen the preferences file to prove that a value was really stored. Text that
 * cannot be read is moved aside under a second name rather than lost.
 */
#include "sdk/Modules/DataSave.h"

#include <gtest/gtest.h>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "sdk/Modules/Base64.h"
#include "sdk/Modules/DataSaveCipher.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "engine/Storage/Preferences.h"
#include "tests/support/TempFolder.h"

namespace {

using Zorbel::SDK::Ads::DataSave;
namespace detail = Zorbel::SDK::Ads::detail;

// The one preference that holds the whole map.
constexpr const char* Stored = "_____DataSave";
// Where the first unreadable text is kept; further different ones get a number after this name,
// starting at ".2".
constexpr const char* Aside = "_____DataSave.unreadable";

// Each run of the program is an engine: the store loads once for each.
class DataSaveTest : public ::testing::Test {
 protected:
  // Settings are reset so that the configured key is in force, and the preferences are emptied
  // before the engine is made, so its first load finds nothing.
  void SetUp() override {
    engine::Settings::Current() = engine::Settings();
    engine::Preferences::Open(file);
    engine::Preferences::DeleteAll();
    engine::Log::Clear();
    NewRun();
  }
  void TearDown() override {
    // The engine goes first, while the preferences its flush was installed for are still open.
    driver.reset();
    engine::Preferences::Close();
  }
  // A new engine on the same preferences, as a program makes it: the store loads them again when next used.
  void NewRun() {
    // Without this reset the new engine would be built while the old one still exists, because
    // assignment destroys the old object last.
    driver.reset();
    driver = std::make_unique<engine::HeadlessDriver>();
    engine::Preferences::InstallFlush(driver->GetEngine());
  }
  // What a new run of the program sees: only the stored file.
  void FreshStart() {
    engine::Preferences::Save();
    engine::Preferences::Close();
    engine::Preferences::Open(file);
    NewRun();
  }
  // Must stay above file, which is built from it; members are initialised in the order they are
  // declared.
  testsupport::TempFolder folder;
  std::filesystem::path file = folder.Path() / "preferences.sqlite";
  std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_F(DataSaveTest, ValuesSurviveAFreshStart) {
  EXPECT_FALSE(DataSave::IsFileExists());
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 0);
  // Reading with a default must not create the store.
  EXPECT_FALSE(engine::Preferences::HasKey(Stored));
  DataSave::SetInt("Coin", 12);
  DataSave::SetInt("Exp", -3);
  DataSave::SetString("GameData", "level=2; ünïcode");
  EXPECT_TRUE(engine::Preferences::HasKey(Stored));
  FreshStart();
  EXPECT_TRUE(DataSave::IsFileExists());
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 12);
  EXPECT_EQ(DataSave::GetInt("Exp", 0), -3);
  EXPECT_EQ(DataSave::GetString("GameData", ""), "level=2; ünïcode");
  EXPECT_EQ(DataSave::GetString("Missing", "fallback"), "fallback");
  EXPECT_FALSE(DataSave::HasKey("Missing"));
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 0u);
}

TEST_F(DataSaveTest, StoredFormIsVectorThenAesCbcOfCompactJson) {
  DataSave::SetInt("Coin", 12);
  DataSave::SetString("GameData", "abc");
  const auto stored = engine::Preferences::GetString(Stored);
  auto bytes = detail::Base64Decode(stored);
  ASSERT_TRUE(bytes);
  // The JSON below is 30 bytes, padded to two 16-byte blocks, which makes 32 after the 16-byte
  // vector.
  EXPECT_EQ(bytes->size(), 16u + 32u);
  const auto& key = ZorbelConfig::Instance().dataSaveKey;
  // Numbers are stored as text, and the keys come out in sorted order.
  EXPECT_EQ(detail::DataSaveDecrypt(stored, key), R"({"Coin":"12","GameData":"abc"})");
}

TEST_F(DataSaveTest, TwoSavesOfOneMapGiveTwoTextsThatBothLoad) {
  DataSave::SetInt("Coin", 5);
  const auto first = engine::Preferences::GetString(Stored);
  DataSave::SetInt("Coin", 5);
  const auto second = engine::Preferences::GetString(Stored);
  // The map is the same both times, so the difference comes from a new vector for each save. A
  // fixed vector would make equal maps give equal texts.
  EXPECT_NE(first, second);
  for (const auto& text : {first, second}) {
    // The text has to be in place before the new run, since a map already loaded would not look at
    // it again.
    engine::Preferences::SetString(Stored, text);
    NewRun();
    EXPECT_EQ(DataSave::GetInt("Coin", 0), 5);
  }
}

TEST_F(DataSaveTest, UnreadableStoreLogsOnceLoadsEmptyAndIsReplacedByTheNextSet) {
  // As long as a valid key, so the case fails on the contents and not on the key's length.
  const std::string otherKey = "0123456789abcdef";
  struct Case {
    const char* name;
    std::string stored;
  };
  // Each case gets one stage further than a plain decoding error: length of the vector, a missing
  // block, a block cut short (16 + 3 bytes), the wrong key, then JSON that is no object or holds a
  // value that is not text.
  const Case cases[] = {
      {"not Base64", "this is *not* Base64!"},
      {"shorter than a vector", detail::Base64Encode("short")},
      {"vector only", detail::Base64Encode(std::string(16, 'v'))},
      {"partial block", detail::Base64Encode(std::string(16, 'v') + "abc")},
      {"another key", detail::DataSaveEncrypt(R"({"Coin":"9"})", otherKey)},
      {"not an object", detail::DataSaveEncrypt(R"(["Coin"])", ZorbelConfig::Instance().dataSaveKey)},
      {"number value", detail::DataSaveEncrypt(R"({"Coin":9})", ZorbelConfig::Instance().dataSaveKey)},
  };
  for (const auto& c : cases) {
    engine::Log::Clear();
    // Also removes the text kept aside by the case before, so the checks on it below concern this
    // case only.
    engine::Preferences::DeleteAll();
    engine::Preferences::SetString(Stored, c.stored);
    NewRun();
    EXPECT_FALSE(DataSave::IsFileExists()) << c.name;
    EXPECT_EQ(DataSave::GetInt("Coin", 7), 7) << c.name;
    EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Error), 1u) << c.name;
    EXPECT_TRUE(engine::Log::Contains(std::string(Aside) + "\" of " + file.string())) << c.name;
    // Loading leaves the unreadable text where it was; only the next set overwrites it.
    EXPECT_EQ(engine::Preferences::GetString(Stored), c.stored) << c.name;
    DataSave::SetInt("Exp", 1);
    FreshStart();
    EXPECT_EQ(DataSave::GetInt("Exp", 0), 1) << c.name;
    // The next write replaced the store but not the unreadable text kept aside.
    EXPECT_EQ(engine::Preferences::GetString(Aside), c.stored) << c.name;
  }
}

TEST_F(DataSaveTest, EachDistinctUnreadableTextIsKeptAside) {
  const std::string first = "damaged one", second = "damaged two";
  // The repeated first text checks that a copy already kept is recognised: it takes no new name,
  // so the second text gets ".2" and ".3" stays unused.
  for (const auto& stored : {first, first, second}) {
    engine::Preferences::SetString(Stored, stored);
    FreshStart();
    EXPECT_FALSE(DataSave::IsFileExists());
  }
  EXPECT_EQ(engine::Preferences::GetString(Aside), first);
  EXPECT_EQ(engine::Preferences::GetString(std::string(Aside) + ".2"), second);
  EXPECT_FALSE(engine::Preferences::HasKey(std::string(Aside) + ".3"));
}

TEST_F(DataSaveTest, LoadedMapOutlivesClearingThePreferencesBehindItsBack) {
  DataSave::SetInt("Coin", 3);
  engine::Preferences::DeleteAll();
  // This set writes the whole map held in memory, which is how Coin comes back although its
  // preference was deleted.
  DataSave::SetInt("Exp", 4);
  FreshStart();
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 3);
  EXPECT_EQ(DataSave::GetInt("Exp", 0), 4);
}

TEST_F(DataSaveTest, DeleteAllRemovesThePreferenceAndEmptiesTheMap) {
  DataSave::SetInt("Coin", 3);
  DataSave::DeleteAll();
  EXPECT_FALSE(engine::Preferences::HasKey(Stored));
  EXPECT_FALSE(DataSave::IsFileExists());
  FreshStart();
  // Deleting again in a run that has loaded nothing must work too.
  DataSave::DeleteAll();
  EXPECT_EQ(DataSave::GetInt("Coin", -1), -1);
}

TEST_F(DataSaveTest, NonNumericEntryReadsAsTheDefaultWithOneWarning) {
  // Trailing letters, no digits at all, a value beyond the range of int, and no text. Each is
  // refused whole: "12abc" does not read as 12.
  for (const char* text : {"12abc", "abc", "99999999999", ""}) {
    engine::Log::Clear();
    DataSave::SetString("Coin", text);
    EXPECT_EQ(DataSave::GetInt("Coin", 5), 5) << text;
    EXPECT_EQ(DataSave::GetInt("Coin", 5), 5) << text;
    // Two reads give one warning, but a new text in the same entry is warned about again.
    EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Warning), 1u) << text;
    EXPECT_TRUE(engine::Log::Contains("DataSave entry Coin")) << text;
    EXPECT_EQ(DataSave::GetString("Coin", ""), text);
  }
}

TEST_F(DataSaveTest, KeyOfTheWrongLengthFailsTheSetAndKeepsTheValue) {
  engine::Settings::Current().Set("ZorbelConfig.dataSaveKey", "short");
  ZorbelConfig::Reload();
  // The map is changed before encryption fails. A caller that catches this exception therefore
  // still reads the new value in this run, although nothing was stored.
  EXPECT_THROW(DataSave::SetInt("Coin", 1), std::runtime_error);
  EXPECT_EQ(DataSave::GetInt("Coin", 0), 1);
  EXPECT_FALSE(engine::Preferences::HasKey(Stored));
}

}  // namespace
