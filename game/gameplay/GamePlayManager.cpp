/*
 * Drives a run from stage to stage. startGame resets the run and setupGame builds a stage: the
 * wheel first, then the knife counter, then GenerateKnife, which supplies a knife once the spawn
 * point is empty. Update throws it on a press and queues the next one. The wheel calls NextLevel
 * after its burst, which raises the stage and comes back to setupGame, with a message before and
 * after a boss. GameOver stops the supply of knives through GameManager::isGameOver and shows the
 * result, from which RestartGame and BackToHome leave the scene.
 */
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/SceneLookup.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/App/Input.h"
#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Core/Time.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/Scene/FieldReader.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/Templates.h"
#include "engine/Scene/World.h"
#include "engine/Tweens/Tweens.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/GeneralFunction.h"
#include "game/frontend/sound/SoundManager.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "game/frontend/popups/UiGameConstants.h"
#include "game/SceneNames.h"
#include "game/gameplay/Circle.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameRandom.h"
#include "game/gameplay/Knife.h"
#include "game/gameplay/KnifeCounter.h"
#include "game/gameplay/StageTable.h"

namespace game {

// Names of scene objects, read with the fields and looked up once the scene exists.
struct GamePlayManager::Names {
  // The two spawn points have names to fall back on; the names below start out empty.
  std::string circleSpawnPoint = "CircleSpawnPoint";
  std::string KnifeSpawnPoint = "KnifeSpawnPoint";
  std::string lblScore, lblStage, bossFightStart, bossFightEnd;
  std::vector<std::string> stageIcons;
  std::string gameOverView, gameOverSocreLbl, gameOverStageLbl, newBestScore, gameOverBestLbl;
};

namespace {

// An empty reference is passed over here and in SetText, so a scene may do without some of these
// objects.
void SetShown(const engine::Ref<engine::Entity>& entity, bool shown) {
  if (auto* e = entity.Get()) e->SetActive(shown);
}

void SetText(const engine::Ref<engine::Label>& label, std::string text) {
  if (auto* l = label.Get()) l->SetText(std::move(text));
}

// Can be null, so callers check it before use.
GeneralFunction* Shell() { return GeneralFunction::intance.Get(); }

// Leaving the panel: an interstitial first unless a reward was watched on it.
// Touches nothing of the play scene, which is gone by the time it resumes.
engine::Task<> ShowInterstitialBeforeLeaving(bool hasWatchRewardAd) {
  SoundManager::Instance().PlaySfx(SfxType::ClickUI, 1.f, false);
  if (hasWatchRewardAd) co_return;
  bool shown = co_await AdManager::Instance().ShowInstertitialAdAsync();
  if (shown) {
    // Lives until the end of this block and so spans the half-second delay.
    WaitMessageGuard wait;
    co_await engine::Delay(0.5);
  }
}

}  // namespace

void GamePlayManager::LoadFields(const nlohmann::json& fields) {
  if (!names_) names_ = std::make_shared<Names>();
  auto& n = *names_;
  engine::FieldReader reader(fields, "GamePlayManager");
  // Without this key the wheel and boss lists stay as they are; spawnCircle needs both of them
  // filled.
  if (fields.contains("stageTable")) {
    std::string table;
    reader.Read("stageTable", table);
    const auto& stages = StageTable::Load(engine::GameDataFolder() / table);
    circlePrefabs = stages.circlePrefabs;
    BossPrefabs = stages.BossPrefabs;
  }
  reader.Read("circleSpawnPoint", n.circleSpawnPoint);
  reader.Read("circleWidthByScreen", circleWidthByScreen);
  reader.Read("knifePrefab", knifePrefab);
  reader.Read("KnifeSpawnPoint", n.KnifeSpawnPoint);
  reader.Read("knifeHeightByScreen", knifeHeightByScreen);
  reader.Read("ApplePrefab", ApplePrefab);
  reader.Read("lblScore", n.lblScore);
  reader.Read("lblStage", n.lblStage);
  if (fields.contains("stageIcons")) n.stageIcons = fields["stageIcons"].get<std::vector<std::string>>();
  reader.Read("stageIconActiveColor", stageIconActiveColor);
  reader.Read("stageIconNormalColor", stageIconNormalColor);
  reader.Read("bossFightStart", n.bossFightStart);
  reader.Read("bossFightEnd", n.bossFightEnd);
  reader.Read("isDebug", isDebug);
  reader.Read("cLevel", cLevel);
  reader.Read("gameOverView", n.gameOverView);
  reader.Read("gameOverSocreLbl", n.gameOverSocreLbl);
  reader.Read("gameOverStageLbl", n.gameOverStageLbl);
  reader.Read("newBestScore", n.newBestScore);
  reader.Read("gameOverBestLbl", n.gameOverBestLbl);
  // Both are shares of the visible screen: 0.5 makes the wheel half as wide as the screen.
  if (circleWidthByScreen < 0.f || circleWidthByScreen > 1.f || knifeHeightByScreen < 0.f || knifeHeightByScreen > 1.f)
    throw std::runtime_error("GamePlayManager: the screen fractions must be 0 to 1");
}

// Looks up the scene objects here so that they are ready when Start sets the score and stage,
// since those assignments already write to the labels.
void GamePlayManager::Awake() {
  engine::Time::SetTargetFrameRate(60);
  // The first manager keeps the place while it lives; another one awaking meanwhile does not
  // replace it.
  if (!instance) instance = engine::MakeRef(this);
  // Covers a manager that was created without loading fields, which then uses the default names.
  if (!names_) names_ = std::make_shared<Names>();
  const auto& n = *names_;
  circleSpawnPoint = FindEntityInScene(n.circleSpawnPoint);
  KnifeSpawnPoint = FindEntityInScene(n.KnifeSpawnPoint);
  lblScore = FindComponentInScene<engine::Label>(n.lblScore);
  lblStage = FindComponentInScene<engine::Label>(n.lblStage);
  stageIcons.clear();
  for (auto& icon : n.stageIcons) stageIcons.push_back(FindComponentInScene<engine::UiImage>(icon));
  bossFightStart = FindEntityInScene(n.bossFightStart);
  bossFightEnd = FindEntityInScene(n.bossFightEnd);
  gameOverView = FindEntityInScene(n.gameOverView);
  gameOverSocreLbl = FindComponentInScene<engine::Label>(n.gameOverSocreLbl);
  gameOverStageLbl = FindComponentInScene<engine::Label>(n.gameOverStageLbl);
  newBestScore = FindEntityInScene(n.newBestScore);
  gameOverBestLbl = FindComponentInScene<engine::Label>(n.gameOverBestLbl);
}

void GamePlayManager::OnDestroy() {
  // A manager that never held the place must not clear it for the one that does.
  if (instance.Get() == this) instance.Reset();
}

void GamePlayManager::Start() { startGame(); }

void GamePlayManager::startGame() {
  GameManager::score = 0;
  GameManager::Stage = 1;
  // Has to be cleared before setupGame, because GenerateKnife hands out no knife while it is set.
  GameManager::isGameOver = false;
  // In debug mode the run begins at cLevel instead of stage 1.
  if (isDebug) GameManager::Stage = cLevel;
  setupGame();
}

// The order matters: the counter takes its size from the new wheel, and the knife count is back at
// 0 before GenerateKnife compares it with that wheel's total.
void GamePlayManager::setupGame() {
  spawnCircle();
  if (auto* counter = KnifeCounter::intance.Get(); counter && currentCircle) {
    counter->setUpCounter(currentCircle->totalKnife);
  }
  totalSpawnKnife = 0;
  StartRoutine([this] { return GenerateKnife(); });
}

const Bosses& GamePlayManager::BossFor(int stage) const {
  // Past the end of the table the bosses come round again.
  std::size_t k = static_cast<std::size_t>(stage / 5 - 1);
  // Stage 5 gives entry 0 and stage 10 entry 1; with three bosses stage 20 gives 3 % 3, entry 0
  // again. The stage has to be a multiple of 5 from 5 up, and the table must not be empty;
  // spawnCircle checks both before calling.
  return BossPrefabs[k % BossPrefabs.size()];
}

void GamePlayManager::spawnCircle() {
  auto* spawn = circleSpawnPoint.Get();
  if (!spawn || circlePrefabs.empty() || BossPrefabs.empty()) {
    engine::ReportProgrammerError("GamePlayManager needs a wheel spawn point and both stage tables");
    return;
  }
  const int s = GameManager::Stage;
  std::string wheel;
  if (s % 5 != 0) {
    const int count = static_cast<int>(circlePrefabs.size());
    // Up to stage 50 the wheels follow the table, so stage 7 takes entry 6. Entries 4, 9 and so on
    // are passed over there, because their stages are boss stages. Later stages draw at random.
    int index = s <= 50 ? s - 1 : GameRandom::RangeInclusive(11, count - 2);
    // A table shorter than the stage number falls back on its last entry: with 8 wheels stage 12
    // asks for entry 11 and gets entry 7.
    if (index < 0 || index >= count) index = std::clamp(index, 0, count - 1);
    wheel = circlePrefabs[index];
  } else {
    const auto& boss = BossFor(s);
    wheel = boss.BossPrefab;
    currentBossName = "Boss : " + boss.Bossname;
    // The stage was set before this name was known, so the labels are written again to show it.
    UpdateLable();
  }
  auto& entity = engine::Templates::Instantiate(wheel, spawn, engine::Vec2{});
  auto& t = entity.GetTransform();
  // Rotation and scale are put to neutral before the bounds are measured, because the ratio worked
  // out from them is used directly as the scale.
  t.SetLocalRotation(0.f);
  t.SetLocalScale({1.f, 1.f});
  float a = 1.f;
  if (auto* sprite = entity.GetComponent<engine::SpriteRenderer>()) {
    float halfWidth = sprite->GetBounds().extents.x;
    // Wanted width over present width: on a screen 6 wide, a share of 0.5 and a half width of 1.5
    // give 3 / 3 = 1. Without a usable sprite the scale stays 1.
    if (halfWidth > 0.f) a = GameManager::ScreenWidth() * circleWidthByScreen / (2.f * halfWidth);
  }
  // The small start scale is set after measuring, and the wheel then grows from it to its full
  // size.
  t.SetLocalScale({0.2f, 0.2f});
  engine::TweenDef grow;
  grow.duration = 0.3f;
  grow.ease = engine::Ease::OutBounce;
  engine::Tweens::Scale(t, a, grow);
  currentCircle = engine::MakeRef(entity.GetComponent<Circle>());
}

// Supplies the next knife once the previous one has left the spawn point. It ends without one when
// the wheel's total has been handed out, the game is over, or the wheel or spawn point is gone.
engine::Task<> GamePlayManager::GenerateKnife() {
  auto untilHandIsEmpty = engine::WaitUntil([this] {
    auto* spawn = KnifeSpawnPoint.Get();
    // A lost spawn point also ends the wait, which otherwise would never finish; the check after
    // it then stops the routine.
    return !spawn || spawn->Children().empty();
  });
  co_await untilHandIsEmpty;
  // Looked up after the wait, since the scene may have changed during it.
  auto* spawn = KnifeSpawnPoint.Get();
  auto* circle = currentCircle.Get();
  if (!spawn || !circle || totalSpawnKnife >= circle->totalKnife || GameManager::isGameOver) co_return;
  totalSpawnKnife += 1;
  const std::string& prefab = GameManager::selectedKnifePrefab->empty() ? knifePrefab : *GameManager::selectedKnifePrefab;
  auto& entity = engine::Templates::Instantiate(prefab, spawn);
  auto& t = entity.GetTransform();
  // Starts 2 units below the spawn point; the slide further down brings it up to local height 0.
  t.SetPosition(spawn->GetTransform().Position() - engine::Vec2{0.f, 2.f});
  t.SetLocalRotation(0.f);
  t.SetLocalScale({1.f, 1.f});
  if (auto* sprite = entity.GetComponent<engine::SpriteRenderer>()) {
    float halfHeight = sprite->GetBounds().extents.y;
    if (halfHeight > 0.f) {
      // The same ratio as for the wheel, taken over the height.
      float k = GameManager::ScreenHeight() * knifeHeightByScreen / (2.f * halfHeight);
      t.SetLocalScale({k, k});
    }
  }
  engine::TweenDef slide;
  slide.duration = 0.1f;
  engine::Tweens::MoveLocal(t, engine::Axis::Y, 0.f, slide);
  entity.SetName("Knife" + std::to_string(totalSpawnKnife));
  currentKnife = engine::MakeRef(entity.GetComponent<Knife>());
}

void GamePlayManager::Update() {
  auto* knife = currentKnife.Get();
  // A press counts while a knife is in hand and not yet thrown, so quick repeated presses do not
  // throw the same knife twice.
  if (!knife || !engine::Input::GetMouseButtonDown() || knife->isFire) return;
  if (auto* counter = KnifeCounter::intance.Get()) counter->setHitedKnife(totalSpawnKnife);
  knife->ThrowKnife();
  // Queued at once, though GenerateKnife waits until the spawn point has no children.
  StartRoutine([this] { return GenerateKnife(); });
}

// Removes the finished wheel and picks the way into the next stage by the old number: from 3 a
// short pause leads to stage 4, from 4 the boss message comes first, and from 5 the message for a
// beaten boss is shown before stage 6.
void GamePlayManager::NextLevel() {
  engine::Log::Info("Next Level");
  if (auto* circle = currentCircle.Get()) circle->destroyMeAndAllKnives();
  const int old = GameManager::Stage;
  GameManager::Stage = old + 1;
  if (old % 5 == 0) {
    StartRoutine([this] { return OnBossFightEnd(); });
  } else if ((old + 1) % 5 != 0) {
    // Stages without a boss message on either side follow after 0.3 seconds.
    Invoke([this] { setupGame(); }, 0.3);
  } else {
    StartRoutine([this] { return OnBossFightStart(); });
  }
}

// The stage is built after the message is hidden again, so no wheel or knife appears during those
// two seconds. OnBossFightEnd works the same way.
engine::Task<> GamePlayManager::OnBossFightStart() {
  SetShown(bossFightStart, true);
  co_await engine::Delay(2.0);
  SetShown(bossFightStart, false);
  setupGame();
}

engine::Task<> GamePlayManager::OnBossFightEnd() {
  SetShown(bossFightEnd, true);
  co_await engine::Delay(2.0);
  SetShown(bossFightEnd, false);
  setupGame();
}

// Called whenever the score or stage is assigned, also between stages, so it relies on no wheel
// being present.
void GamePlayManager::UpdateLable() {
  SetText(lblScore, std::to_string(static_cast<int>(GameManager::score)));
  const int stage = GameManager::Stage;
  const int icons = static_cast<int>(stageIcons.size());
  auto* stageLabel = lblStage.Get();
  if (stage % 5 != 0) {
    if (stageLabel) {
      stageLabel->SetText("STAGE " + std::to_string(stage));
      stageLabel->SetColor(stageIconNormalColor);
    }
    for (int i = 0; i < icons; ++i) {
      auto* icon = stageIcons[i].Get();
      if (!icon) continue;
      icon->GetEntity().SetActive(true);
      // Lights as many icons as stages reached in the round: with five icons stage 7 lights 7 % 5
      // = 2. Without icons the loop does not run, so there is no division by zero.
      icon->SetColor(i < stage % icons ? stageIconActiveColor : stageIconNormalColor);
    }
    return;
  }
  // On a boss stage the last icon stays alone and lit; the normal branch above shows the others
  // again.
  for (int i = 0; i + 1 < icons; ++i) {
    if (auto* icon = stageIcons[i].Get()) icon->GetEntity().SetActive(false);
  }
  if (icons > 0) {
    if (auto* last = stageIcons[icons - 1].Get()) {
      last->GetEntity().SetActive(true);
      last->SetColor(stageIconActiveColor);
    }
  }
  if (stageLabel) {
    stageLabel->SetColor(stageIconActiveColor);
    stageLabel->SetText(currentBossName);
  }
}

void GamePlayManager::GameOver() {
  // Set before the popup so that a wheel reaching its count no longer bursts and GenerateKnife
  // stops.
  GameManager::isGameOver = true;
  showGameOverPopup();
}

void GamePlayManager::showGameOverPopup() {
  SetShown(gameOverView, true);
  if (auto* shell = Shell()) shell->ActivateCurrencyUI(true);
  const int score = GameManager::score;
  const int stage = GameManager::Stage;
  SetText(gameOverSocreLbl, std::to_string(score));
  SetText(gameOverStageLbl, "Stage " + std::to_string(stage));
  // A tie counts as a new best.
  if (score >= GameManager::HighScore) {
    GameManager::HighScore = score;
    // The stage is stored together with the score, so the two records come from the same run.
    GameManager::HighStage = stage;
    SetShown(newBestScore, true);
  } else {
    SetShown(newBestScore, false);
  }
  // Read after the record is updated, so a new best already appears here.
  SetText(gameOverBestLbl, "BEST " + std::to_string(static_cast<int>(GameManager::HighScore)));
}

// Uses no member after the waits, since the manager can be gone by then; BackToHome keeps to this
// as well.
engine::Task<> GamePlayManager::RestartGame(bool hasWatchRewardAd) {
  co_await ShowInterstitialBeforeLeaving(hasWatchRewardAd);
  if (auto* shell = Shell()) shell->ActivateCurrencyUI(false);
  co_await engine::SceneManager::LoadSceneAsync(SceneNames::GameScene);
}

engine::Task<> GamePlayManager::BackToHome(bool hasWatchRewardAd) {
  co_await ShowInterstitialBeforeLeaving(hasWatchRewardAd);
  // Until the home scene exists, home is a fresh run.
  const bool hasHome = engine::SceneManager::IsRegistered(SceneNames::HomeScene);
  co_await engine::SceneManager::LoadSceneAsync(hasHome ? SceneNames::HomeScene : SceneNames::GameScene);
  // Set after the load, so the currency display is shown at home and hidden when a fresh run takes
  // its place.
  if (auto* shell = Shell()) shell->ActivateCurrencyUI(hasHome);
}

void GamePlayManager::OpenShop() {
  if (auto* shell = Shell()) shell->ShowPopup(UiGameConstants::KnifeShopUI);
}

}  // namespace game
