#include "engine/Scene/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Scene/FieldReader.h"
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
    for (auto* name : {"Camera", "Board", "Canvas"}) Templates::Add({{"name", name}});
  }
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

// A component that reads a designer table when it wakes, as a shop reads its rows,
// and a designer field of its own that must be a number.
class TableReader : public Component {
 public:
  using Component::Component;
  static inline int awoken = 0;
  void LoadFields(const nlohmann::json& fields) override {
    FieldReader(fields, "TableReader").Read("price", price);
    FieldReader(fields, "TableReader").Read("table", table);
  }
  void Awake() override {
    ++awoken;
    if (table == "broken.json") throw std::runtime_error("broken.json rows[0].prize must be a whole number");
  }
  int price = 0;
  std::string table;
};

std::string LoadFailure(const std::function<void()>& load) {
  try {
    load();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(loaded)";
}

// A component that refuses its data while a scene is built fails the load
// with an exception naming the scene, the file and the key, never terminate.
TEST_F(SceneManagerTest, DataRefusedWhileASceneIsBuiltFailsTheLoadNamingTheFileAndKey) {
  ComponentRegistry::Register<TableReader>("TableReader");
  Write(folder.Path() / "Shop.json", R"({"templates": [
      {"name": "Rows", "components": [{"type": "TableReader", "table": "broken.json"}]},
      {"name": "Good", "components": [{"type": "TableReader", "table": "good.json"}]},
      {"name": "BadField", "children": [{"name": "Price", "components": [{"type": "TableReader", "price": "5"}]}]}]})");
  Templates::LoadFolder(folder.Path());
  SceneManager::Register("AwakeRefuses", [] {
    Templates::Instantiate("Rows");
    Templates::Instantiate("Good");
  });
  // The second root's field fails while the first root's Awake still waits: only the first error counts.
  SceneManager::Register("FieldRefused", [] {
    Templates::Instantiate("Rows");
    Templates::Instantiate("BadField");
  });
  struct Case {
    const char* scene;
    std::vector<std::string> named;
    int awoken;  // the Awake calls a load runs before it stops
  };
  const Case cases[] = {
      {"AwakeRefuses", {"loading scene AwakeRefuses", "broken.json rows[0].prize"}, 1},
      {"FieldRefused",
       {"loading scene FieldRefused", (folder.Path() / "Shop.json").string(), "template 'BadField'",
        "object 'BadField/Price'", "TableReader.price must be a whole number, not \"5\""},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    TableReader::awoken = 0;
    const auto now = LoadFailure([&c] { SceneManager::LoadSceneNow(c.scene); });
    for (const auto& part : c.named) EXPECT_NE(now.find(part), std::string::npos) << now;
    EXPECT_EQ(TableReader::awoken, c.awoken);
    // Loaded at a frame's end, the failure leaves the frame the same way.
    SceneManager::LoadScene(c.scene);
    EXPECT_EQ(LoadFailure([this] { driver.Step(); }), now);
  }
  // The world is usable afterwards.
  SceneManager::Register("Fine", [] { Templates::Instantiate("Good"); });
  TableReader::awoken = 0;
  SceneManager::LoadSceneNow("Fine");
  EXPECT_EQ(TableReader::awoken, 1);
}

}  // namespace
