#include "engine/Scene/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

std::vector<std::string> RootNames() {
  std::vector<std::string> names;
  for (auto* root : World::Get().Roots()) names.push_back(root->Name());
  return names;
}

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    for (auto* name : {"Camera", "Board", "Canvas"}) Templates::Add({{"name", name}});
  }
  void TearDown() override { Templates::Clear(); }
  HeadlessDriver driver;
  testsupport::TempFolder folder;
};

TEST_F(SceneManagerTest, FolderScenesBuildTheirRootsInOrderUnderTheirFileNames) {
  Write(folder.Path() / "Play.json", R"({"roots": ["Camera", "Board", "Canvas"]})");
  Write(folder.Path() / "Menu.json", R"({"roots": ["Canvas"]})");
  Write(folder.Path() / "notes.txt", "not a scene");
  SceneManager::RegisterFolder(folder.Path());
  EXPECT_FALSE(SceneManager::IsRegistered("notes"));
  SceneManager::LoadSceneNow("Play");
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Camera", "Board", "Canvas"}));
  SceneManager::LoadSceneNow("Menu");
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Canvas"}));
}

TEST_F(SceneManagerTest, UnusableSceneFilesAreRefusedAtRegistrationNamingTheFile) {
  for (const char* text : {R"({"root": ["Camera"]})", R"({"roots": "Camera"})", R"({"roots": ["Camera", 3]})", "{"}) {
    SCOPED_TRACE(text);
    Write(folder.Path() / "Broken.json", text);
    try {
      SceneManager::RegisterFile("Broken", folder.Path() / "Broken.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("Broken.json"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(SceneManager::IsRegistered("Broken"));
  }
  EXPECT_THROW(SceneManager::RegisterFolder(folder.Path() / "missing"), std::runtime_error);
}

TEST_F(SceneManagerTest, LoadSceneAsyncResumesOnceTheSceneIsBuiltAtTheFramesEnd) {
  SceneManager::Register("First", [] { World::Get().CreateEntity("first"); });
  SceneManager::Register("Second", [] { World::Get().CreateEntity("second"); });
  SceneManager::LoadSceneNow("First");
  auto task = SceneManager::LoadSceneAsync("Second");
  EXPECT_FALSE(task.IsDone());
  EXPECT_NE(World::Get().Find("first"), nullptr);
  driver.Step();  // loaded at the end of this frame; the wait ends in the next
  driver.Step();
  ASSERT_TRUE(task.IsDone());
  EXPECT_FALSE(task.IsFaulted());
  EXPECT_EQ(World::Get().Find("first"), nullptr);
  EXPECT_NE(World::Get().Find("second"), nullptr);

  auto unknown = SceneManager::LoadSceneAsync("Nowhere");
  ASSERT_TRUE(unknown.IsDone());
  EXPECT_THROW(unknown.Result(), std::invalid_argument);
}

}  // namespace
