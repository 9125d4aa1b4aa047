// The game program in debug mode, opened on the developer scene as its README says, next to a
// player's save: the developer run keeps its data in a folder of its own and leaves the player's
// as it was (the scene's Test deletes every stored preference of the folder it runs on).
#include <gtest/gtest.h>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(DeveloperRunTest, ADebugRunOfTheDeveloperSceneLeavesThePlayersDataAsItWas) {
  testsupport::TempFolder folder;
  // The programs find the player's folder where a player's would be: $XDG_DATA_HOME/woodspin.
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  auto run = [&](std::vector<std::string> options, const std::string& log) {
    std::vector<std::string> args = {WOODSPIN_GAME_BINARY, "--headless", "--set", "ZorbelConfig.isFakeServer=true"};
    args.insert(args.end(), options.begin(), options.end());
    testsupport::ChildProcess game(args, folder.Path() / log);
    const int code = game.Wait();
    EXPECT_EQ(code, 0) << game.Log();
  };
  // The player opens the game: it logs in on the device and stores its device and local save.
  run({"--seconds", "20"}, "player.log");
  const auto player = folder.Path() / "woodspin";
  ASSERT_TRUE(std::filesystem::exists(player / "device-id"));
  ASSERT_TRUE(std::filesystem::exists(player / "preferences.sqlite3"));
  const auto preferences = Bytes(player / "preferences.sqlite3");
  const auto device = Bytes(player / "device-id");

  // The developer opens the developer scene first; its screens log in too.
  run({"--scene", "SdkTestScene", "--set", "ZorbelConfig.isDebugMode=true", "--seconds", "5"}, "developer.log");
  EXPECT_EQ(Bytes(player / "preferences.sqlite3"), preferences);
  EXPECT_EQ(Bytes(player / "device-id"), device);
  const auto developer = folder.Path() / "woodspin-developer";
  ASSERT_TRUE(std::filesystem::exists(developer / "device-id")) << "the developer run has a device of its own";
  EXPECT_NE(Bytes(developer / "device-id"), device);
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
