/*
 * Shows two kinds of message on one canvas that Awake instantiates and keeps across scene loads.
 * The static calls go through Instance() and look their part up by name in that canvas each time,
 * so they do nothing, or report nothing shown, once the canvas or the part is gone. The passing
 * toast hides itself through a delayed routine, while the blocking message stays until it is
 * hidden by a call.
 */
#include "game/frontend/ToastHelper.h"

#include "engine/Scene/Templates.h"
#include "engine/UI/Label.h"

namespace game {

void ToastHelper::Awake() {
  Singleton<ToastHelper>::Awake();
  if (GetEntity().IsDestroyed()) return;
  auto& canvas = engine::Templates::Instantiate("ToastCanvas");
  engine::World::Get().DontDestroyOnLoad(canvas);
  canvas_ = canvas.MakeRef();
}

engine::Entity* ToastHelper::Part(const char* name) const {
  auto* canvas = canvas_.Get();
  return canvas ? canvas->FindChild(name) : nullptr;
}

static void SetText(engine::Entity* part, const std::string& text) {
  if (!part) return;
  for (auto* label : part->GetComponentsInChildren<engine::Label>(engine::FindMode::IncludeInactive)) label->SetText(text);
}

void ToastHelper::ShowMessage(const std::string& text) {
  auto& self = Instance();
  auto* toast = self.Part("Toast");
  if (!toast) return;
  SetText(toast, text);
  toast->SetActive(true);
  // Each message takes a new number, so only the latest one's routine hides the toast. With A at 0
  // s (1) and B at 1.5 s (2), A's routine wakes at 2 s, sees 1 against 2 and leaves; B's hides the
  // toast at 3.5 s.
  int generation = ++self.toastGeneration_;
  self.StartRoutine([&self, generation]() -> engine::Task<> {
    co_await engine::Delay(2.0, engine::Clock::Real);
    if (generation != self.toastGeneration_) co_return;
    if (auto* shown = self.Part("Toast")) shown->SetActive(false);
  });
}

void ToastHelper::ShowMessageStoppingGame(const std::string& text) {
  auto* blocker = Instance().Part("MessageStoppingGame");
  if (!blocker) return;
  SetText(blocker, text);
  blocker->SetActive(true);
}

void ToastHelper::HideMessageStoppingGame() {
  if (auto* blocker = Instance().Part("MessageStoppingGame")) blocker->SetActive(false);
}

bool ToastHelper::IsMessageStoppingGameShown() {
  auto* blocker = Instance().Part("MessageStoppingGame");
  return blocker && blocker->ActiveSelf();
}

std::string ToastHelper::CurrentToast() {
  auto* toast = Instance().Part("Toast");
  if (!toast || !toast->ActiveSelf()) return {};
  auto* label = toast->GetComponentInChildren<engine::Label>(engine::FindMode::IncludeInactive);
  return label ? label->Text() : std::string();
}

}  // namespace game
