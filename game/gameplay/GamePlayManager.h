#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Math.h"
#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"
#include "engine/UI/Label.h"
#include "engine/UI/UiImage.h"
#include "game/gameplay/Bosses.h"
#include "game/PerEngineRef.h"

namespace game {

class Circle;
class Knife;

// Runs one run of the game in the play scene: builds each stage (wheel, knife
// counter, knife supply), throws the waiting knife on each tap, moves on when
// the wheel has burst, shows the boss banners, keeps the labels and ends the
// run with the game-over view.
class GamePlayManager : public engine::Component {
 public:
  // The first live manager; wheels and knives reach it here.
  static inline PerEngineRef<GamePlayManager> instance{};

  // Circle Setting
  std::vector<std::string> circlePrefabs;  // wheel templates of the normal stages
  std::vector<Bosses> BossPrefabs;         // entry k-1 for stage 5k
  engine::Ref<engine::Entity> circleSpawnPoint;
  float circleWidthByScreen = 0.5f;
  // Knife Setting
  std::string knifePrefab;  // the default knife template
  engine::Ref<engine::Entity> KnifeSpawnPoint;
  float knifeHeightByScreen = 0.1f;
  std::string ApplePrefab;
  // UI Object
  engine::Ref<engine::Label> lblScore;
  engine::Ref<engine::Label> lblStage;
  std::vector<engine::Ref<engine::UiImage>> stageIcons;
  engine::Color stageIconActiveColor = engine::Color::White();
  engine::Color stageIconNormalColor = engine::Color::White();
  // UI Boss
  engine::Ref<engine::Entity> bossFightStart;
  engine::Ref<engine::Entity> bossFightEnd;
  bool isDebug = false;
  int cLevel = 1;
  // GameOver Popup
  engine::Ref<engine::Entity> gameOverView;
  engine::Ref<engine::Label> gameOverSocreLbl;
  engine::Ref<engine::Label> gameOverStageLbl;
  engine::Ref<engine::Entity> newBestScore;
  engine::Ref<engine::Label> gameOverBestLbl;  // optional: the stored best after the run

  std::string currentBossName;
  engine::Ref<Circle> currentCircle;
  engine::Ref<Knife> currentKnife;
  int totalSpawnKnife = 0;

  void startGame();
  void setupGame();
  void spawnCircle();
  engine::Task<> GenerateKnife();
  void NextLevel();
  engine::Task<> OnBossFightStart();
  engine::Task<> OnBossFightEnd();
  void UpdateLable();

  void GameOver();
  void showGameOverPopup();
  engine::Task<> RestartGame(bool hasWatchRewardAd);
  engine::Task<> BackToHome(bool hasWatchRewardAd);
  void OpenShop();

  // Scene object fields name entities of the scene; templates are named as such.
  // "stageTable": the file (under the game data folder) holding circlePrefabs and BossPrefabs.
  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  const Bosses& BossFor(int stage) const;
  struct Names;
  std::shared_ptr<Names> names_;
};

}  // namespace game
