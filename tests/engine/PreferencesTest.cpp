#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/App/HeadlessDriver.h"
#include "engine/Core/Log.h"
#include "engine/Storage/Preferences.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

TEST(PreferencesTest, ValuesSurviveReopenAndKeepTheirKinds) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "kinds.sqlite3";
  Preferences::Open(file);
  Preferences::SetInt("Player's HighScore", 42);
  Preferences::SetFloat("volume", 0.5f);
  Preferences::SetString("name", "wheel");
  EXPECT_EQ(Preferences::GetInt("Player's HighScore"), 42);  // visible before it is written
  Preferences::Close();

  Preferences::Open(file);
  EXPECT_EQ(Preferences::GetInt("Player's HighScore"), 42);
  EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.5f);
  EXPECT_EQ(Preferences::GetString("name"), "wheel");
  EXPECT_EQ(Preferences::GetInt("name", -1), -1);  // a string is not an integer
  EXPECT_FALSE(Preferences::HasKey("missing"));
  Preferences::DeleteKey("name");
  EXPECT_FALSE(Preferences::HasKey("name"));
  Preferences::DeleteAll();
  Preferences::SetInt("after", 1);
  Preferences::Close();

  Preferences::Open(file);
  EXPECT_FALSE(Preferences::HasKey("Player's HighScore"));
  EXPECT_EQ(Preferences::GetInt("after"), 1);
  Preferences::Close();
}

TEST(PreferencesTest, ChangesAreWrittenAtTheEndOfEachFrame) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "frames.sqlite3";
  {
    HeadlessDriver driver;
    Preferences::InstallFlush(driver.GetEngine());
    Preferences::Open(file);
    Preferences::SetInt("stage", 5);
    driver.Step();
    // A second connection sees the committed frame without any explicit save.
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("stage"), 5);
  }
  Preferences::Close();
}

// A child writes counter and mirror together, frame after frame; it is killed
// at an arbitrary moment. What it reported as saved must be there, and the
// pair must never be torn.
TEST(PreferencesTest, KillDuringWritesNeitherCorruptsNorLosesSavedFrames) {
  for (int round = 0; round < 3; ++round) {
    testsupport::TempFolder folder;
    auto file = folder.Path() / "kill.sqlite3";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      Preferences::Open(file);
      for (int i = 1;; ++i) {
        Preferences::SetInt("counter", i);
        Preferences::SetString("mirror", std::string(1000, 'x') + std::to_string(i));
        Preferences::Save();
        if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
      }
    }
    close(pipeFds[1]);
    int lastSaved = 0;
    for (int reads = 0; reads < 40 + round * 60; ++reads) {
      int value = 0;
      if (read(pipeFds[0], &value, sizeof value) != sizeof value) break;
      lastSaved = value;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);

    Preferences::Open(file);
    int counter = Preferences::GetInt("counter");
    EXPECT_GE(counter, lastSaved);
    EXPECT_EQ(Preferences::GetString("mirror"), std::string(1000, 'x') + std::to_string(counter));
    Preferences::Close();
  }
}

// A store whose commits fail (full disk, read-only file) every frame: each
// distinct failure is logged once and then at most every 30 s, the changes stay
// buffered, and the first commit that works writes all of them.
TEST(PreferencesTest, FailingCommitsAreLoggedSparinglyAndLoseNothing) {
  testsupport::TempFolder folder;
  auto file = folder.Path() / "failing.sqlite3";
  auto errorsWith = [](std::string_view fragment) {
    std::size_t count = 0;
    for (auto& line : Log::Lines()) count += line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos;
    return count;
  };
  {
    HeadlessDriver driver;
    Preferences::InstallFlush(driver.GetEngine());
    Preferences::Open(file);
    Log::Clear();
    detail::InjectPreferencesCommitFailure("database or disk is full");
    Preferences::SetInt("stage", 5);
    driver.RunFor(29.0);
    EXPECT_EQ(errorsWith("disk is full"), 1u);
    EXPECT_TRUE(Log::Contains(file.string()));
    Preferences::SetInt("stage", 6);
    driver.RunFor(2.0);
    EXPECT_EQ(errorsWith("disk is full"), 2u);
    // Another failure is news: logged at once.
    detail::InjectPreferencesCommitFailure("attempt to write a readonly database");
    driver.Step();
    EXPECT_EQ(errorsWith("readonly"), 1u);
    Preferences::SetString("name", "wheel");
    driver.RunFor(10.0);
    EXPECT_EQ(errorsWith("readonly"), 1u);

    detail::InjectPreferencesCommitFailure(std::nullopt);
    driver.Step();
    EXPECT_TRUE(Log::Contains("is written again"));
    EXPECT_EQ(Log::CountAt(LogLevel::Error), 3u);
    // What a new run would read.
    Preferences::Open(file);
    EXPECT_EQ(Preferences::GetInt("stage"), 6);
    EXPECT_EQ(Preferences::GetString("name"), "wheel");
  }
  Preferences::Close();
}

}  // namespace
