#pragma once
#include <atomic>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Core/Listeners.h"
#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {

class Label;

// An overlay over everything that shows the newest lines of the debug log,
// wrapped, newest at the bottom, warnings and errors in their colours. It
// takes no taps but those of its small toggle button; Key::Console also
// toggles it. The program creates it in debug mode; it stays through scene
// loads. One console per run: a second one removes itself.
class DebugConsole : public Component {
 public:
  bool IsOpen() const { return open_; }
  void SetOpen(bool open);
  void Toggle() { SetOpen(!open_); }

  // The texts on screen now, oldest first (for tests and tools).
  std::vector<std::string> VisibleLines() const;

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Build();
  void Refresh();

  bool startOpen_ = true;
  float fontSize_ = 30.f;
  float heightFraction_ = 0.5f;  // of the screen, from the top
  float topInset_ = 70.f;        // kept free of lines: the row of corner buttons (its own toggle among them)
  Color background_{0.f, 0.f, 0.f, 0.7f};
  bool open_ = false;
  bool built_ = false;
  Subscription logLines_;
  Subscription toggleClick_;
  std::atomic<bool> dirty_{true};
  Ref<Entity> panel_;
  std::vector<Ref<Label>> labels_;
  Vec2 lastScreen_{};
};

}  // namespace engine
