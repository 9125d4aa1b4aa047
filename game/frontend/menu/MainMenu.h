#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "engine/Scene/Component.h"
#include "engine/UI/Button.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiImage.h"
#include "game/PerEngineRef.h"

namespace game {

// The home screen: the records, the equipped knife, play, both shops,
// settings, and the daily gift of 40 to 69 coins (apples) with its 8-hour countdown.
class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::Label> giftLable;
  engine::Ref<engine::CanvasGroup> giftLableCanvasGroup;
  engine::Ref<engine::Entity> giftBlackScreen;
  std::string giftParticle;  // template copied into the scene when the gift is taken
  engine::Ref<engine::UiImage> selectedKnifeImage;
  engine::Ref<engine::Button> buttonShop, buttonSkin, buttonDailyReward;
  static inline PerEngineRef<MainMenu> intance{};
  engine::Ref<engine::CanvasGroup> baseScreenCanvasGroup;
  engine::Ref<engine::Label> bestScore, bestStage;
  int timeForNextGift = 480;  // minutes
  int minGiftApple = 40;
  int maxGiftApple = 70;  // excluded

  // "READY!", or the whole time left as hh:mm:ss, the hours counted past a day (49:00:00).
  static std::string GiftLabelText(std::chrono::system_clock::duration remaining);

  void UpdateGiftStatus();
  void OnGiftClick();
  void HideGiftParticle();
  void OnPlayClick();
  void OpenShopUI();
  void OpenSettingUI();

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Task<> GiftStatusLoop();
  void Blink();
  std::string names_[12];
  // Its buttons are found in the scene, outside its children.
  std::vector<engine::Subscription> clicks_;
};

}  // namespace game
