/*
 * Builds the developer scene for trying the SDK by hand, and the button that switches between it
 * and the game. One table, Entries, pairs each operation with the code that runs it; the scene's
 * button grid and SdkTestSceneOperations both read it, so they list the same operations.
 * RegisterSdkTestScene works in debug mode only: it registers the scene builder and has the switch
 * button made after the first scene load. That button outlives scene changes and remembers where
 * to return.
 */
#include "sdk/TestScreens/SdkTestScene.h"

#include <stdexcept>

#include "engine/App/PerEngine.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Button.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/Label.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiComponents.h"
#include "sdk/Analytics/ZorbelFireBaseInit.h"
#include "sdk/Fyber/Scripts/ZorbelFyberInit.h"
#include "sdk/GoogleAdMob/ZorbelAdModAd.h"
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"
#include "sdk/Tapjoy/ZorbelSupportTapjoy.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/TestScreens/AnalyticsTest.h"
#include "sdk/TestScreens/TestAdsMode.h"
#include "sdk/TestScreens/UnitTestAdsMob.h"
#include "sdk/TestScreens/ZorbelFyberTest.h"
#include "sdk/TestScreens/ZorbelTapjoyTest.h"

namespace Zorbel::SDK::Ads::TestScreens {

namespace {

using GoogleAdsMob::TestAdsMode;
using GoogleAdsMob::UnitTestAdsMob;

// The press function receives the parent of all screens rather than one screen, so the table can
// be static and outlive any scene.
struct Entry {
  SceneOperation shown;
  std::function<void(engine::Entity& screens)> press;
};

// The screen type follows from the member pointer, and the screen is looked up by that type at
// each press. When it is not found, the press does nothing.
template <class Screen>
Entry Op(const char* screen, const char* operation, void (Screen::*call)()) {
  return {{screen, operation}, [call](engine::Entity& screens) {
            if (auto* target = screens.GetComponentInChildren<Screen>()) (target->*call)();
          }};
}

// The order here is the order in which the buttons are made. A row for a new screen type also
// needs that component added in BuildSdkTestScene, or its button has no effect.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      Op("UnitTestAdsMob", "Test", &UnitTestAdsMob::Test),
      Op("UnitTestAdsMob", "TestGameConfig", &UnitTestAdsMob::TestGameConfig),
      Op("AnalyticsTest", "SendEvent", &AnalyticsTest::SendEvent),
      Op("ZorbelFyberTest", "Show", &ZorbelFyberTest::Show),
      Op("ZorbelTapjoyTest", "Login", &Tabjoy::ZorbelTapjoyTest::Login),
      Op("ZorbelTapjoyTest", "ShowOfferWall", &Tabjoy::ZorbelTapjoyTest::ShowOfferWall),
      Op("TestAdsMode", "Login", &TestAdsMode::Login),
      Op("TestAdsMode", "ShowVideo", &TestAdsMode::ShowVideo),
      Op("TestAdsMode", "ShowUser", &TestAdsMode::ShowUser),
      Op("TestAdsMode", "ReceivedReward", &TestAdsMode::ReceivedReward),
      Op("TestAdsMode", "GetData", &TestAdsMode::GetData),
      Op("TestAdsMode", "SetData", &TestAdsMode::SetData),
      Op("TestAdsMode", "GetAdsId", &TestAdsMode::GetAdsId),
      Op("TestAdsMode", "ShowToken", &TestAdsMode::ShowToken),
      Op("TestAdsMode", "ShowBanner", &TestAdsMode::ShowBanner),
      Op("TestAdsMode", "HideBanner", &TestAdsMode::HideBanner),
      Op("TestAdsMode", "ShowInterstitial", &TestAdsMode::ShowInterstitial),
      Op("TestAdsMode", "ShowNativeAd", &TestAdsMode::ShowNativeAd),
  };
  return entries;
}

// Carries the scene name from RegisterSdkTestScene to the button's Awake, since an object made
// from a template takes no arguments.
std::string& GameScene() {
  static engine::PerEngine<std::string> scene;
  return *scene;
}

void EnsureTemplates() {
  // The canvas stands for the whole folder: once it is known, the button templates are taken as
  // loaded too.
  if (engine::Templates::Has("SdkTestCanvas")) return;
  engine::Templates::LoadFolder(engine::GameDataFolder() / "sdk" / "testscreens");
}

// The screens need the SDK's plug-in objects: the start-up hooks make each one
// unless it exists, so running them here, before the scene manager does when
// this is the first scene, makes nothing twice.
void EnsureSdkStarted() {
  ZorbelCore::InitializeOnLoad();
  ZorbelFireBaseInit::InitializeOnLoad();
  GoogleAdsMob::ZorbelAdModAd::InitializeOnLoad();
  Fyber::ZorbelFyberInit::InitializeOnLoad();
  Tabjoy::ZorbelSupportTapjoy::InitializeOnLoad();
  // The game's start-up connects both offer walls; a run that opened this scene
  // first has not. Next frame: the scene's objects wake once its build is over.
  engine::RunAsync([]() -> engine::Task<> {
    co_await engine::NextFrame();
    // The instances are asked for after the wait, when Awake has set them. InitStarted is checked
    // because Init has no guard and would begin a second poll beside the game's.
    if (auto* tapjoy = Tabjoy::ZorbelSupportTapjoy::Instance(); tapjoy && !tapjoy->InitStarted()) tapjoy->Init();
    if (auto* fyber = Fyber::ZorbelFyberInit::Instance()) fyber->Init();
  }).Forget();
}

void OpenDebugConsole() {
  // A console that already exists is opened again rather than joined by a second one.
  auto* console = engine::World::Get().FindObjectOfType<engine::DebugConsole>();
  if (!console) {
    const auto& name = ZorbelConfig::Instance().debugConsoleTemplate;
    if (!engine::Templates::Has(name)) engine::Templates::LoadFolder(engine::GameDataFolder() / "engine" / "ui");
    console = engine::Templates::Instantiate(name).GetComponent<engine::DebugConsole>();
  }
  // The template name comes from the configuration, so the object made from it may lack the
  // component.
  if (console) console->SetOpen(true);
}

}  // namespace

std::vector<SceneOperation> SdkTestSceneOperations() {
  std::vector<SceneOperation> shown;
  for (auto& entry : Entries()) shown.push_back(entry.shown);
  return shown;
}

// A data folder that is already set wins, and outside debug mode nothing changes; both cases
// answer none. Otherwise a player folder "saves/Game" gives "saves/Game-developer" beside it, so
// developer runs leave the player's data alone. It has to run before the setting is read, and a
// second call finds the setting filled.
std::optional<std::filesystem::path> UseDeveloperDataFolder() {
  auto& settings = engine::Settings::Current();
  if (!ZorbelConfig::Instance().isDebugMode || !settings.Get<std::string>("dataFolder", "").empty()) return std::nullopt;
  auto player = engine::DefaultDataFolder();
  auto developer = player.parent_path() / (player.filename().string() + "-developer");
  settings.Set("dataFolder", developer.string());
  return developer;
}

bool RegisterSdkTestScene(const std::string& gameScene) {
  if (!ZorbelConfig::Instance().isDebugMode) return false;
  // Stored before the hook can make the button, whose Awake copies it.
  GameScene() = gameScene;
  engine::SceneManager::Register(SdkTestSceneName, BuildSdkTestScene);
  engine::ComponentRegistry::Register<SdkTestSceneButton>("SdkTestSceneButton");
  engine::SceneManager::AddAfterFirstSceneLoadHook([] {
    // Keeps a button that is already there from getting a twin. The UI types and templates follow
    // first, since the button's template is built from them.
    if (engine::World::Get().FindObjectOfType<SdkTestSceneButton>()) return;
    engine::RegisterUiComponents();
    EnsureTemplates();
    engine::Templates::Instantiate("SdkTestSceneButton");
  });
  return true;
}

void SdkTestSceneButton::Awake() {
  // The starting value for a run that opens the developer scene first, when no earlier scene was
  // seen.
  returnScene_ = GameScene();
  engine::World::Get().DontDestroyOnLoad(GetEntity());
  if (auto* toggle = GetEntity().FindChild("Toggle")) {
    if (auto* button = toggle->GetComponent<engine::Button>()) {
      // The listener holds a reference that is checked at the click, not a bare pointer, so a
      // click after this component has gone does nothing.
      button->AddClickListener([self = engine::MakeRef(this)] {
        if (auto* me = self.Get()) me->Press();
      });
    }
  }
}

// Pressed in "Level3", it stores that name and loads the developer scene; pressed there, it loads
// "Level3" again. With no name stored, the press in the developer scene does nothing.
void SdkTestSceneButton::Press() {
  const auto& active = engine::SceneManager::ActiveScene();
  if (active == SdkTestSceneName) {
    if (!returnScene_.empty()) engine::SceneManager::LoadScene(returnScene_);
    return;
  }
  // Taken before the load, while the active scene is still the one to return to. An empty name
  // keeps the earlier value.
  if (!active.empty()) returnScene_ = active;
  engine::SceneManager::LoadScene(SdkTestSceneName);
}

void SdkTestSceneButton::LateUpdate() {
  const bool inScene = engine::SceneManager::ActiveScene() == SdkTestSceneName;
  auto* toggle = GetEntity().FindChild("Toggle");
  auto* rect = toggle ? toggle->GetComponent<engine::RectTransform>() : nullptr;
  // The template's own placement is saved on the first pass, before anything is moved, or the way
  // back to it would be lost.
  if (rect) {
    // The developer scene shows banners at the top and at the bottom: there the
    // button takes the place its layout keeps for it ("BackSlot"), elsewhere its own.
    if (!home_) home_ = Placement{rect->AnchorMin(), rect->AnchorMax(), rect->Pivot(), rect->SizeDelta(), rect->AnchoredPosition()};
    // Looked up each frame because the slot belongs to the developer scene and goes with it.
    // Without a slot the button keeps its own place there too.
    auto* slotEntity = inScene ? engine::World::Get().Find("BackSlot") : nullptr;
    auto* slot = slotEntity ? slotEntity->GetComponent<engine::RectTransform>() : nullptr;
    const Placement at = slot ? Placement{slot->AnchorMin(), slot->AnchorMax(), slot->Pivot(), slot->SizeDelta(), slot->AnchoredPosition()}
                              : *home_;
    // Set separately because Place takes no pivot, and only when it differs.
    if (rect->Pivot() != at.pivot) rect->SetPivot(at.pivot);
    rect->Place(at.anchorMin, at.anchorMax, at.sizeDelta, at.anchoredPosition);
  }
  auto* caption = GetEntity().FindChild("Caption");
  auto* label = caption ? caption->GetComponent<engine::Label>() : nullptr;
  if (label) label->SetText(inScene ? "BACK" : "SDK TESTS");
}

void BuildSdkTestScene() {
  // Component types come before templates, and templates before the canvas made from them.
  engine::RegisterUiComponents();
  ZorbelCore::RegisterComponents();  // the layout holds the native-ad view
  EnsureTemplates();
  auto& world = engine::World::Get();
  auto& canvas = engine::Templates::Instantiate("SdkTestCanvas");

  // The parent that the press functions search; a screen placed outside it would not be found.
  auto& screens = world.CreateEntity("TestScreens", &canvas);
  world.CreateEntity("UnitTestAdsMob", &screens).AddComponent<UnitTestAdsMob>();
  world.CreateEntity("AnalyticsTest", &screens).AddComponent<AnalyticsTest>();
  auto& manual = world.CreateEntity("TestAdsMode", &screens).AddComponent<TestAdsMode>();
  // The view is part of the canvas template while the screen is made in code, so the two can only
  // be joined here.
  manual.zorbelAdmobNative = engine::MakeRef(canvas.GetComponentInChildren<ZorbelAdmobNativeAd>());
  world.CreateEntity("ZorbelFyberTest", &screens).AddComponent<ZorbelFyberTest>();
  world.CreateEntity("ZorbelTapjoyTest", &screens).AddComponent<Tabjoy::ZorbelTapjoyTest>();

  auto* grid = canvas.FindChild("Buttons");
  // Without the grid no operation could be reached, so the build stops; the captions further down
  // may be absent.
  if (!grid) throw std::runtime_error("template SdkTestCanvas needs a child \"Buttons\"");
  auto screensRef = screens.MakeRef();
  for (auto& entry : Entries()) {
    auto& button = engine::Templates::Instantiate("SdkTestButton", grid);
    // These names are not unique: two screens have a "Login", and only the "Screen" label tells
    // their buttons apart.
    button.SetName(entry.shown.operation);
    if (auto* caption = button.FindChild("Caption")) caption->GetComponent<engine::Label>()->SetText(entry.shown.operation);
    if (auto* screen = button.FindChild("Screen")) screen->GetComponent<engine::Label>()->SetText(entry.shown.screen);
    // The press function is copied, and the screens are held by a reference checked at the click,
    // so the listener does not depend on their lifetime.
    button.GetComponent<engine::Button>()->AddClickListener([press = entry.press, screensRef] {
      if (auto* target = screensRef.Get()) press(*target);
    });
  }
  EnsureSdkStarted();
  OpenDebugConsole();
}

}  // namespace Zorbel::SDK::Ads::TestScreens
