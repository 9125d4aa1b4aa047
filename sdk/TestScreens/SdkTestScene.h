#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Zorbel::SDK::Ads::TestScreens {

// The developer scene: every test screen, a button for each public operation
// and the debug console open. Only debug mode offers it.
inline constexpr const char* SdkTestSceneName = "SdkTestScene";

// One button of the scene.
struct SceneOperation {
  std::string screen;     // the test screen's type name
  std::string operation;  // the caption, the operation's name
};

// Registers the scene with the scene manager when the SDK is in debug mode;
// answers whether it did. The program calls it before the first scene loads.
bool RegisterSdkTestScene();
// Builds the scene into the current world (the scene manager's builder).
void BuildSdkTestScene();
// The buttons of the scene, in their order on screen.
std::vector<SceneOperation> SdkTestSceneOperations();

}  // namespace Zorbel::SDK::Ads::TestScreens
