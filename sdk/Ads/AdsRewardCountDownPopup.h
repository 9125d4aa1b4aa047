#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/App/PerEngine.h"
#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"
#include "sdk/Modules/ZorbelAction.h"

namespace engine {
class Animator;
class Button;
class CanvasRaycaster;
class Label;
}  // namespace engine

namespace Zorbel::SDK::Ads {

// The idle offer's popup: counts down the last seconds before a rewarded
// interstitial starts by itself, with a button that starts it at once and two
// that close it. One popup is made on the first offer, kept across scenes and
// reused, hidden between offers. Its templates are data:
// data/sdk/popups/AdsRewardCountDownPopup.json (the lowest `_priority` is used).
class AdsRewardCountDownPopup : public engine::Component {
 public:
  // Triggers of the popup's animation.
  static constexpr std::string_view _open = "Open";
  static constexpr std::string_view _close = "Close";
  // Seconds the popup shows; the ad adapter writes it every idle step.
  static inline engine::PerEngine<float> CountDownTime{6.f};
  static inline engine::PerEngine<ZorbelAction<>> OnGetReward;
  static inline engine::PerEngine<ZorbelAction<>> OnClose;
  static inline engine::PerEngine<ZorbelAction<>> OnOpen;
  static inline engine::PerEngine<bool> isShowing{false};

  // Opens the popup, making it on first use; nothing while one is open.
  static void Open();
  // The popup made by Open, or null.
  static AdsRewardCountDownPopup* Instance();

  int _priority = 999;

  // The buttons' actions (the close and cancel buttons, the get button).
  void Close();
  void GetButtonClicked();
  bool IsOpen() const { return _isOpen; }

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Show();
  void SetRaycasting(bool enabled);
  engine::Entity* Find(const std::string& path) const;

  std::string closeButtonPath_, cancelButtonPath_, getButtonPath_, countDownTextPath_, animatorPath_;
  engine::Ref<engine::Label> _countDownText;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::CanvasRaycaster> _raycaster;
  bool _isOpen = false;
  std::vector<engine::Subscription> clicks_;
};

}  // namespace Zorbel::SDK::Ads
