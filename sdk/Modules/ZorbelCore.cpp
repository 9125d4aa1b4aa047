#include "sdk/Modules/ZorbelCore.h"

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "sdk/GoogleAdMob/ZorbelAdmobNativeAd.h"
#include "sdk/Modules/AdvertiseIdManager.h"
#include "sdk/Modules/ShowHideAds.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/UI/DebugConsole.h"
#include "engine/UI/UiComponents.h"

namespace Zorbel::SDK::Ads {

namespace {
engine::Ref<ZorbelCore>& Current() {
  static engine::PerEngine<engine::Ref<ZorbelCore>> instance;
  return *instance;
}

// Templates ship as data (the SDK's own, the engine's UI); loaded on first need.
void EnsureTemplate(const std::string& name, const std::filesystem::path& folder) {
  if (engine::Templates::Has(name)) return;
  if (std::filesystem::is_directory(folder)) engine::Templates::LoadFolder(folder);
}
}  // namespace

ZorbelCore* ZorbelCore::Instance() { return Current().Get(); }

void ZorbelCore::RegisterComponents() {
  engine::ComponentRegistry::Register<ZorbelHttpSupport>("ZorbelHttpSupport");
  engine::ComponentRegistry::Register<ZorbelCore>("ZorbelCore");
  engine::ComponentRegistry::Register<AdvertiseIdManager>("AdvertiseIdManager");
  // Components designers place on the game's own objects.
  engine::ComponentRegistry::Register<ShowHideAds>("ShowHideAds");
  engine::ComponentRegistry::Register<ZorbelAdmobNativeAd>("ZorbelAdmobNativeAd");
}

void ZorbelCore::InitializeOnLoad() {
  ZorbelSupport::Initialise();
  RegisterComponents();
  // The developer scene may have run this hook before the scene manager does.
  if (Instance()) return;
  EnsureTemplate("ZorbelPlugin", engine::GameDataFolder() / "sdk" / "templates");
  auto& plugin = engine::Templates::Instantiate("ZorbelPlugin");
  engine::World::Get().DontDestroyOnLoad(plugin);

  if (ZorbelConfig::Instance().isDebugMode) CreateDebugConsole();
}

void ZorbelCore::CreateDebugConsole() {
  // Both start-up hooks ask for it; one console per run.
  if (engine::World::Get().FindObjectOfType<engine::DebugConsole>(engine::FindMode::IncludeInactive)) return;
  const auto& config = ZorbelConfig::Instance();
  // The console is the engine's UI; it ships as a template under this name.
  engine::RegisterUiComponents();
  EnsureTemplate(config.debugConsoleTemplate, engine::GameDataFolder() / "engine" / "ui");
  if (engine::Templates::Has(config.debugConsoleTemplate)) {
    engine::Templates::Instantiate(config.debugConsoleTemplate);
  } else {
    engine::Log::Warning("Debug mode: no debug console template named " + config.debugConsoleTemplate);
  }
}

void ZorbelCore::RegisterLoadHook() { engine::SceneManager::AddAfterFirstSceneLoadHook(&ZorbelCore::InitializeOnLoad); }

void ZorbelCore::Awake() {
  Current() = engine::MakeRef(this);
  engine::Entity* root = &GetEntity();
  while (root->Parent()) root = root->Parent();
  GetWorld().DontDestroyOnLoad(*root);
}

void ZorbelCore::OnDestroy() {
  if (Current().Get() == this) Current().Reset();
}

void ZorbelCore::OnApplicationFocus(bool focused) {
  if (!focused) return;
  // Not awaited: a failed read is logged by the task runtime and changes nothing.
  if (auto* user = ZorbelSupport::GetUser()) user->GetMoneyAsync().Forget();
}

}  // namespace Zorbel::SDK::Ads
