#pragma once
#include "engine/Scene/Component.h"

namespace Zorbel::SDK::Ads {

// The SDK core on its persistent plug-in object: re-reads the money whenever
// the application regains focus.
class ZorbelCore : public engine::Component {
 public:
  // The live instance, or null.
  static ZorbelCore* Instance();

  // Creates the plug-in object from the "ZorbelPlugin" template and, in debug
  // mode, the debug console; run after the first scene has loaded, and a no-op
  // once the plug-in object exists.
  static void InitializeOnLoad();
  // Creates the in-game debug console from its template, unless one is open.
  static void CreateDebugConsole();
  // Registers InitializeOnLoad with the scene manager; call before the first scene loads.
  static void RegisterLoadHook();
  // Makes the SDK's plug-in components known to the template loader.
  static void RegisterComponents();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
};

}  // namespace Zorbel::SDK::Ads
