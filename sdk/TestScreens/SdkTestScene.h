#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"

namespace Zorbel::SDK::Ads::TestScreens {

// The developer scene: every test screen, a button for each public operation
// and the debug console open. Only debug mode offers it.
inline constexpr const char* SdkTestSceneName = "SdkTestScene";

// One button of the scene.
struct SceneOperation {
  std::string screen;     // the test screen's type name
  std::string operation;  // the caption, the operation's name
};

// In debug mode: registers the scene with the scene manager and, once the
// first scene has loaded, puts up the developer button that opens it (and
// goes back from it); answers whether debug mode is on. Without debug mode
// nothing changes, so players never see either. The program calls it before
// the first scene loads; `gameScene` is where the button goes back to when
// the developer scene was the first one.
bool RegisterSdkTestScene(const std::string& gameScene);
// The developer scene's checks delete every stored preference and write test
// values into the device's account. So in debug mode, unless the "dataFolder"
// setting names one, the run keeps its data apart from the player's: in the
// folder beside it with "-developer" added (a device, and so an account, of its
// own). Call before anything reads the data folder; answers the folder chosen,
// or nothing outside debug mode or when a folder was given.
std::optional<std::filesystem::path> UseDeveloperDataFolder();
// Builds the scene into the current world (the scene manager's builder).
void BuildSdkTestScene();
// The persistent developer button: opens the developer scene, and from there
// goes back to the scene it was opened from.
class SdkTestSceneButton : public engine::Component {
 public:
  void Press();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Placement {
    engine::Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  };
  std::string returnScene_;
  std::optional<Placement> home_;  // where its template put it
};

// The buttons of the scene, in their order on screen.
std::vector<SceneOperation> SdkTestSceneOperations();

}  // namespace Zorbel::SDK::Ads::TestScreens
