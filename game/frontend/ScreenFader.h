#pragma once
#include <functional>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "game/PerEngineRef.h"

namespace game {

// A full-screen image whose animator darkens the screen ("fade_out") and
// clears it ("fade_in"), each in DURATION seconds. After every scene load a
// fader that is dark (its animator in "ScreenFader_Out") clears the screen;
// a fader placed dark in a scene therefore fades that scene in.
class ScreenFader : public engine::Component {
 public:
  static constexpr float DURATION = 0.37f;
  static constexpr const char* DarkState = "ScreenFader_Out";

  // The last fader created.
  static inline PerEngineRef<ScreenFader> instance{};

  // Darkens the screen; onComplete runs DURATION s of game time later.
  void FadeOut(std::function<void()> onComplete = {});
  // Clears it; the image is switched off, then onComplete runs, DURATION s later.
  void FadeIn(std::function<void()> onComplete = {});

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSceneLoaded();
  void SetImageOn(bool on);
  engine::Subscription sceneListener_;
};

}  // namespace game
