/*
 * Plays one run with the bot's default settings until it ends, reaches stage 201 or has used 30
 * minutes of frames, then prints the state it stopped in. It reports and does not assert: the
 * rotation at the last throw, the knife in hand, the knives on the wheel and how well the
 * predicted rotation matches the real one.
 */
#include "GameFixture.h"

#include "gameplay/BotPlayer.h"

namespace game::testing {
namespace {

using SoakTest = GameTest;

TEST_F(SoakTest, Probe) {
  StartPlay();
  BotPlayer bot(*driver_);
  int frames = 0;
  float predictedAtThrow = 0.f;
  while (!GameManager::isGameOver && GameManager::Stage < 201 && frames < 60 * 60 * 30) {
    int before = bot.Taps();
    bot.Step();
    // A changed tap count means the bot threw in this step.
    if (bot.Taps() != before && Wheel()) predictedAtThrow = Wheel()->PredictRotation(0.f);
    ++frames;
  }
  std::printf("rotation at throw %.1f, now %.1f\n", predictedAtThrow, Wheel() ? Wheel()->GetTransform().LocalRotation() : 0.f);
  auto* k = InHand();
  if (k) std::printf("knife %s fire %d hit %d pos %.2f %.2f parent %s\n", k->GetEntity().Name().c_str(), k->isFire, k->isHitted,
                     k->GetTransform().Position().x, k->GetTransform().Position().y, k->GetEntity().Parent() ? k->GetEntity().Parent()->Name().c_str() : "-");
  if (Wheel()) std::printf("wheel hit %zu of %d, spawned %d\n", Wheel()->hitedKnife.size(), Wheel()->totalKnife, Manager().totalSpawnKnife);
  if (Wheel()) {
    auto& wt = Wheel()->GetTransform();
    for (auto* st : Wheel()->GetEntity().GetComponentsInChildren<Knife>()) {
      // Local coordinates make the angle independent of the wheel's rotation; 57.3 turns radians
      // into degrees.
      auto local = wt.InverseTransformPoint(st->GetTransform().Position());
      std::printf("  knife polar %.1f hit %d\n", std::atan2(local.y, local.x) * 57.3, st->isHitted);
    }
    for (int i = 0; i < 5; ++i) {
      // Predicts 0.1 s ahead, then steps 6 frames, the same time at 60 frames a second.
      float predicted = Wheel()->PredictRotation(0.1f);
      driver_->Step(6);
      std::printf("  rot now %.1f predicted %.1f\n", wt.LocalRotation(), predicted);
    }
  }
  std::printf("stage %d score %d frames %d gameover %d\n", static_cast<int>(GameManager::Stage),
              static_cast<int>(GameManager::score), frames, GameManager::isGameOver);
}

}  // namespace
}  // namespace game::testing
