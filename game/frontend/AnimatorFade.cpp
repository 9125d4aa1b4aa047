/*
 * Turns animator state changes into alpha tweens. LoadFields fills the map from state to alpha,
 * Awake subscribes one handler per entry, and each handler calls FadeTo. An entry added to the map
 * after Awake gets no handler.
 */
#include "game/frontend/AnimatorFade.h"

#include <nlohmann/json.hpp>

#include "engine/Core/Log.h"
#include "engine/Render/Animator.h"
#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Tweens/Tweens.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace game {

void AnimatorFade::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "AnimatorFade");
  reader.Read("duration", duration);
  // Replaces the whole map; without the key the present entries stay.
  if (fields.contains("alphas")) alphas = fields["alphas"].get<std::map<std::string, float>>();
}

void AnimatorFade::Awake() {
  auto* animator = GetEntity().GetComponent<engine::Animator>();
  if (!animator) {
    engine::Log::Error("AnimatorFade on '" + GetEntity().Name() + "' needs an Animator");
    return;
  }
  // The handler is handed to the animator, so it holds a Ref and checks it instead of keeping a
  // bare `this`.
  auto self = engine::MakeRef(this);
  for (const auto& [state, alpha] : alphas) {
    animator->OnStateEnter(state, [self, alpha] {
      if (auto* fade = self.Get()) fade->FadeTo(alpha);
    });
  }
}

void AnimatorFade::FadeTo(float alpha) {
  auto& own = GetEntity();
  std::function<float()> get;
  std::function<void(float)> set;
  if (auto* group = own.GetComponent<engine::CanvasGroup>()) {
    auto target = engine::MakeRef(group);
    get = [target] { return target ? target->Alpha() : 0.f; };
    set = [target](float a) {
      if (auto* g = target.Get()) g->SetAlpha(a);
    };
  } else if (auto* graphic = own.GetComponent<engine::Graphic>()) {
    auto target = engine::MakeRef(graphic);
    get = [target] { return target ? target->Alpha() : 0.f; };
    set = [target](float a) {
      if (auto* g = target.Get()) g->SetAlpha(a);
    };
  } else {
    // With neither a group nor a graphic the state change passes silently.
    return;
  }
  // The previous fade must go first, or two tweens would write the same alpha. This ends every
  // tween tied to this component's life.
  engine::Tweens::KillAll(Life());
  engine::Tweens::To<float>(Life(), std::move(get), std::move(set), alpha, {.duration = duration});
}

}  // namespace game
