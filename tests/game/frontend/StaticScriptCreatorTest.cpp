/*
 * Checks the tool that turns a list of popup ids into a C++ header of string constants, both when
 * it generates the whole table and when it adds one variable at a time. The first test ties the
 * checked-in header to its JSON list; the others use made-up ids or a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/Core/Log.h"
#include "game/tools/StaticScriptCreator.h"
#include "tests/support/TempFolder.h"

namespace game::testing {
namespace {

// Binary mode keeps line endings untranslated, which the byte-for-byte comparison needs. A file
// that cannot be opened reads as empty text.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::filesystem::path Source = WOODSPIN_SOURCE_DIR;

TEST(StaticScriptCreatorTest, ThePopupListRegeneratesTheCheckedInTableByteForByte) {
  auto ids = StaticScriptCreator::ReadIds(Source / "data/game/popups/PopupIds.json");
  EXPECT_TRUE(StaticScriptCreator::CheckIds(ids).empty());
  // Editing either file without the other fails here.
  EXPECT_EQ(StaticScriptCreator::Generate(ids), Read(Source / "game/frontend/popups/UiGameConstants.h"));
}

TEST(StaticScriptCreatorTest, RepeatedOrInvalidIdsAreRefusedByName) {
  auto problems = StaticScriptCreator::CheckIds({"SettingUI", "Shop UI", "SettingUI", "9Lives", "ok_1"});
  // Problems come in list order. The first "SettingUI" is accepted and only its second appearance
  // is reported.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "popup id 'Shop UI' is not a C++ identifier");
  EXPECT_EQ(problems[1], "popup id 'SettingUI' is repeated");
  EXPECT_EQ(problems[2], "popup id '9Lives' is not a C++ identifier");
}

TEST(StaticScriptCreatorTest, AddingCreatesThenInsertsAndLeavesKnownNamesAlone) {
  engine::Log::SetEchoToStderr(false);
  testsupport::TempFolder folder;
  StaticScriptCreator creator(folder.Path() / "Scripts");
  engine::Log::Clear();
  EXPECT_TRUE(creator.AddStaticVariable("ShopUI", "ShopUI"));
  EXPECT_TRUE(engine::Log::Contains("\u2705 Class 'UiGameConstants' created with variable 'ShopUI'."));
  EXPECT_TRUE(creator.AddStaticVariable("SettingUI", "SettingUI"));
  EXPECT_TRUE(engine::Log::Contains("\u2705 Variable 'SettingUI' added to 'UiGameConstants'."));
  const auto text = Read(creator.File());
  // The closing "};" is part of the expected text, so the new variable must land after the
  // existing one and directly before the end of the class.
  EXPECT_NE(text.find("  static constexpr const char* ShopUI = \"ShopUI\";\n"
                      "  static constexpr const char* SettingUI = \"SettingUI\";\n};"),
            std::string::npos);

  // Cleared so that the final count covers only the five calls below, none of which may write to
  // the file or log at Info level.
  engine::Log::Clear();
  EXPECT_TRUE(creator.AddStaticVariable("ShopUI", "Other"));  // already declared
  EXPECT_TRUE(creator.AddStaticVariable("", "X"));
  EXPECT_TRUE(creator.AddStaticVariable("X", ""));
  // A quote would break the generated literal, so this is a failure, unlike the empty or known
  // names above, which return true and change nothing.
  EXPECT_FALSE(creator.AddStaticVariable("Bad\"Name", "X"));
  EXPECT_FALSE(creator.AddStaticVariable("Fine", "quote\" inside"));
  EXPECT_EQ(Read(creator.File()), text);
  EXPECT_EQ(engine::Log::CountAt(engine::LogLevel::Info), 0u);
}

}  // namespace
}  // namespace game::testing
