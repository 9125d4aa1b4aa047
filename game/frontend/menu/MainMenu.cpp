/*
 * Runs the main menu screen: a timed gift of coins, the best results, the equipped knife and the
 * buttons that lead to popups or the game scene. LoadFields stores object names, Awake resolves
 * most of them to references, and Start subscribes the buttons and starts a loop that checks the
 * gift each second. The gift's state lives in GameManager; UpdateGiftStatus turns it into the
 * button, label and blink, and OnGiftClick pays out and sets the next time.
 */
#include "game/frontend/menu/MainMenu.h"

#include <cstdio>

#include "engine/Core/Time.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Tasks/Scheduler.h"
#include "engine/Tweens/Tweens.h"
#include "game/SceneNames.h"
#include "game/frontend/CurrencyManager.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/SceneLookup.h"
#include "game/frontend/shops/KnifeShopUI.h"

namespace game {
namespace {

// The designer fields that name objects of the scene, in the order of names_.
constexpr const char* kReferenceFields[] = {"giftLable",  "giftLableCanvasGroup", "giftBlackScreen",  "selectedKnifeImage",
                                            "buttonShop", "buttonSkin",           "buttonDailyReward", "baseScreenCanvasGroup",
                                            "bestScore",  "bestStage",            "buttonPlay",        "buttonSetting"};
// Indexes into names_, in the same order as kReferenceFields. A field added or moved in one list
// must change in the other too, or names resolve to the wrong objects.
enum Field { GiftLable, GiftGroup, BlackScreen, KnifeImage, Shop, Skin, Daily, BaseGroup, Score, StageLabel, Play, Setting };

void OpenPopup(const char* id) {
  // Does nothing when no GeneralFunction instance is present.
  if (auto* shell = GeneralFunction::intance.Get()) shell->ShowPopup(id);
}

}  // namespace

void MainMenu::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "MainMenu");
  // The bound is the number of entries in kReferenceFields and has to grow with it.
  for (int i = 0; i < 12; ++i) reader.Read(kReferenceFields[i], names_[i]);
  reader.Read("giftParticle", giftParticle);
  reader.ReadAtLeast("timeForNextGift", timeForNextGift, 0);
  reader.ReadAtLeast("minGiftApple", minGiftApple, 0);
  // The gift is drawn from minGiftApple up to, not including, maxGiftApple.
  reader.ReadAtLeast("maxGiftApple", maxGiftApple, minGiftApple + 1);
}

void MainMenu::Awake() {
  engine::Time::SetTargetFrameRate(60);
  // Set before the lookups, so the menu can be reached through its static reference from here on.
  intance = engine::MakeRef(this);
  giftLable = FindComponentInScene<engine::Label>(names_[GiftLable]);
  giftLableCanvasGroup = FindComponentInScene<engine::CanvasGroup>(names_[GiftGroup]);
  giftBlackScreen = FindEntityInScene(names_[BlackScreen]);
  selectedKnifeImage = FindComponentInScene<engine::UiImage>(names_[KnifeImage]);
  buttonShop = FindComponentInScene<engine::Button>(names_[Shop]);
  buttonSkin = FindComponentInScene<engine::Button>(names_[Skin]);
  buttonDailyReward = FindComponentInScene<engine::Button>(names_[Daily]);
  baseScreenCanvasGroup = FindComponentInScene<engine::CanvasGroup>(names_[BaseGroup]);
  bestScore = FindComponentInScene<engine::Label>(names_[Score]);
  bestStage = FindComponentInScene<engine::Label>(names_[StageLabel]);
  if (auto* group = baseScreenCanvasGroup.Get()) group->SetAlpha(1.f);
}

void MainMenu::Start() {
  StartRoutine([this] { return GiftStatusLoop(); });
  if (auto* shop = KnifeShopUI::intance.Get()) {
    shop->UpdateUI();
  } else {
    // No shop popup in this scene: still show the equipped knife.
    KnifeShopUI::EquipSelectedKnife();
    if (auto* image = selectedKnifeImage.Get()) image->SetSprite(KnifeShopUI::KnifeSprite(GameManager::selectedKnifePrefab));
  }
  if (auto* b = buttonShop.Get()) clicks_.push_back(b->SubscribeClick([] { OpenPopup(UiGameConstants::ShopUI); }));
  if (auto* b = buttonSkin.Get()) clicks_.push_back(b->SubscribeClick([] { OpenPopup(UiGameConstants::KnifeShopUI); }));
  if (auto* b = buttonDailyReward.Get()) clicks_.push_back(b->SubscribeClick([this] { OnGiftClick(); }));
  // Play and setting are looked up here and not in Awake, since no member refers to them; every
  // button is optional, and one that is not found just gets no click.
  if (auto* b = FindComponentInScene<engine::Button>(names_[Play]).Get()) clicks_.push_back(b->SubscribeClick([this] { OnPlayClick(); }));
  if (auto* b = FindComponentInScene<engine::Button>(names_[Setting]).Get()) clicks_.push_back(b->SubscribeClick([this] { OpenSettingUI(); }));
  if (auto* label = bestScore.Get()) label->SetText(std::to_string(static_cast<int>(GameManager::HighScore)));
  if (auto* label = bestStage.Get()) label->SetText("stage " + std::to_string(static_cast<int>(GameManager::HighStage)));
}

engine::Task<> MainMenu::GiftStatusLoop() {
  for (;;) {
    UpdateGiftStatus();
    // The wait runs on game time, but the gift's due time is compared with GameManager's clock, so
    // a late check delays the display without shifting the gift.
    co_await engine::Delay(1.0, engine::Clock::Game);
  }
}

std::string MainMenu::GiftLabelText(std::chrono::system_clock::duration remaining) {
  using namespace std::chrono;
  // Compared as fractional seconds, so the last part of a second is not yet ready: 0.4 s remaining
  // gives "00:00:00", and only 0 or less gives "READY!".
  if (duration<double>(remaining).count() <= 0.0) return "READY!";
  const long long total = duration_cast<seconds>(remaining).count();
  char text[32];
  // Hours are not wrapped at a day: 3725 seconds give "01:02:05", and 25 hours give "25:00:00".
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

// Fades the gift label out and back in, 0.4 s each way. The 0.8 s total fits in the one second
// between checks, so the label goes on blinking while the gift is ready.
void MainMenu::Blink() {
  auto* group = giftLableCanvasGroup.Get();
  if (!group) return;
  // The tween callbacks hold this reference, not the raw pointer, and look the group up at each
  // call because it may be gone by then.
  auto ref = giftLableCanvasGroup;
  auto get = [ref] { return ref.Get() ? ref.Get()->Alpha() : 0.f; };
  auto set = [ref](float a) {
    if (auto* g = ref.Get()) g->SetAlpha(a);
  };
  // Stops a blink still under way, so two tweens do not set the same alpha; the new one starts
  // from the alpha reached.
  engine::Tweens::KillAll(group->Life());
  engine::Tweens::To<float>(group->Life(), get, set, 0.f,
                            {.duration = 0.4f, .onComplete = [ref, get, set] {
                               if (auto* g = ref.Get()) engine::Tweens::To<float>(g->Life(), get, set, 1.f, {.duration = 0.4f});
                             }});
}

void MainMenu::UpdateGiftStatus() {
  // A clock set back after a claim would stretch the wait: no wait is longer than one gift interval.
  const auto interval = std::chrono::minutes(timeForNextGift);
  // With an interval of 30 minutes, setting the clock back two hours right after a claim would
  // leave 150 minutes to wait; this brings it back to 30.
  if (GameManager::RemendingTimeSpanForGift() > interval) GameManager::NextGiftTime = GameManager::Now() + interval;
  const auto remaining = GameManager::RemendingTimeSpanForGift();
  const bool ready = GameManager::GiftAvalible();
  if (auto* b = buttonDailyReward.Get()) b->SetInteractable(ready);
  if (ready) Blink();
  // When ready, zero is passed whatever is left, so the label says "READY!" whenever the button is
  // usable.
  if (auto* label = giftLable.Get()) label->SetText(GiftLabelText(ready ? remaining.zero() : remaining));
}

void MainMenu::OnGiftClick() {
  // The button is usable only while the gift is ready; a tap in the second
  // between the moment and the next check must not pay early.
  if (!GameManager::GiftAvalible()) return;
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  // The range call includes both ends, hence the - 1: a minimum of 5 and a maximum of 10 pay 5 to
  // 9 coins.
  const int apples = GameRandom::RangeInclusive(minGiftApple, maxGiftApple - 1);
  // The next gift's time is written before the coins, in the same frame: both are committed together.
  GameManager::NextGiftTime = GameManager::Now() + std::chrono::minutes(timeForNextGift);
  CurrencyManager::Instance().IncreaseCoin(apples);
  // Refreshes the button and label now instead of up to a second later at the loop's next check.
  UpdateGiftStatus();
  if (auto* screen = giftBlackScreen.Get()) screen->SetActive(true);
  // The particle is optional: an empty name or an unknown template is skipped, and the black
  // screen still shows and hides.
  if (!giftParticle.empty() && engine::Templates::Has(giftParticle)) engine::Templates::Instantiate(giftParticle);
  // Takes the black screen away two seconds after the claim.
  Invoke([this] { HideGiftParticle(); }, 2.0);
}

void MainMenu::HideGiftParticle() {
  if (auto* screen = giftBlackScreen.Get()) screen->SetActive(false);
}

void MainMenu::OnPlayClick() {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  // The load is started without waiting for it, so the currency display is switched off in this
  // same call.
  engine::SceneManager::LoadSceneAsync(SceneNames::GameScene).Forget();
  if (auto* shell = GeneralFunction::intance.Get()) shell->ActivateCurrencyUI(false);
}

void MainMenu::OpenShopUI() { OpenPopup(UiGameConstants::KnifeShopUI); }
void MainMenu::OpenSettingUI() { OpenPopup(UiGameConstants::SettingUI); }

}  // namespace game
