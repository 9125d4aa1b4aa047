/*
 * Drives the fade animator and pairs each fade with a timer of DURATION seconds, which reports the
 * end. The image is on from the start of a fade-out until a fade-in has finished. Scene loads are
 * heard only while the component is enabled.
 */
#include "game/frontend/ScreenFader.h"

#include "engine/Render/Animator.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/SceneManager.h"
#include "engine/UI/UiImage.h"
#include "game/frontend/toasts/Timer.h"

namespace game {

void ScreenFader::Awake() { instance = engine::MakeRef(this); }

void ScreenFader::OnEnable() {
  auto self = engine::MakeRef(this);
  sceneListener_ = engine::SceneManager::SubscribeSceneLoaded([self](const std::string&) {
    if (auto* fader = self.Get()) fader->OnSceneLoaded();
  });
}

void ScreenFader::OnDisable() { sceneListener_.Reset(); }

void ScreenFader::OnSceneLoaded() {
  auto* animator = GetEntity().GetComponent<engine::Animator>();
  // A fader that is already clear is left alone, so an ordinary scene load does not trigger a
  // needless fade.
  if (animator && animator->IsInState(DarkState)) FadeIn();
}

void ScreenFader::SetImageOn(bool on) {
  if (auto* image = GetEntity().GetComponent<engine::UiImage>()) image->SetEnabled(on);
}

void ScreenFader::FadeOut(std::function<void()> onComplete) {
  if (auto* animator = GetEntity().GetComponent<engine::Animator>()) animator->SetTrigger("fade_out");
  SetImageOn(true);
  Timer::Schedule(*this, DURATION, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void ScreenFader::FadeIn(std::function<void()> onComplete) {
  if (auto* animator = GetEntity().GetComponent<engine::Animator>()) animator->SetTrigger("fade_in");
  auto self = engine::MakeRef(this);
  Timer::Schedule(*this, DURATION, [self, onComplete = std::move(onComplete)] {
    // Switched off only now, since hiding the image earlier would cut the animation short.
    if (auto* fader = self.Get()) fader->SetImageOn(false);
    if (onComplete) onComplete();
  });
}

}  // namespace game
