/*
 * Tests the wheel itself: its rotation steps, the knives and apples laid on its rim, what a thrown
 * knife does to an apple, and the burst that ends a stage. Most tests build a wheel with AddWheel,
 * giving it just the rotation and layout they need, and start play on it. A wheel with no rotation
 * steps stands still, which makes positions and hits exact. Knives always arrive from below, so a
 * layout angle of 90, the bottom, lies in the path of a throw.
 */
#include "tests/game/GameFixture.h"

#include "engine/Physics/Rigidbody.h"
#include "engine/Render/SpriteRenderer.h"
#include "game/frontend/CurrencyManager.h"
#include "game/gameplay/Apple.h"

namespace game::testing {
namespace {

using WheelTest = GameTest;

// One rotation step: z is the number of degrees added during the step, not a target angle, and the
// curve is a straight line.
nlohmann::json Step(float time, float z) {
  return {{"time", time}, {"z", z}, {"curve", {{0, 0, 1, 1}, {1, 1, 1, 1}}}};
}
// The chance applies to the whole set of apples, not to each angle.
nlohmann::json Layout(float apples, std::vector<float> appleAngles, std::vector<float> knifeAngles) {
  return {{"applePosibility", apples}, {"AppleAngles", appleAngles}, {"KnifeAngles", knifeAngles}};
}
const nlohmann::json NoTurn = nlohmann::json::array();

// Throws once the knife in hand is ready and waits until it has stuck or ended the run.
void ThrowAndLand(GameTest& t, engine::HeadlessDriver& driver) {
  // A knife is ready when it is unfired and has reached its resting place, local y within 0.001 of
  // 0. A tap before that may throw nothing.
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        auto* k = GamePlayManager::instance->currentKnife.Get();
        return k && !k->isFire && std::abs(k->GetTransform().LocalPosition().y) < 1e-3f;
      },
      5.0));
  // Counted before the tap, so the wait below can recognise the new knife.
  const auto stuck = GamePlayManager::instance->currentCircle->hitedKnife.size();
  driver.Tap({540.f, 1500.f});
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        auto* c = GamePlayManager::instance->currentCircle.Get();
        // The wheel may also be gone, once its last knife has landed, so null ends the wait too.
        return GameManager::isGameOver || !c || c->hitedKnife.size() > stuck;
      },
      2.0));
  (void)t;
}

// The index starts at 1 and wraps, so the steps run 20, 40, 10 and then repeat.
TEST_F(WheelTest, RotationStepsRunFromTheSecondAndCloseWithTheFirst) {
  StartPlayOn(AddWheel("ABC", "WheelLog1", {{"RandomRotation", {Step(0.5f, 10), Step(0.5f, 20), Step(0.5f, 40)}},
                                            {"RandomLevels", {Layout(0, {}, {})}}}));
  std::vector<int> order;
  std::vector<float> restingAngles;
  int last = -1;
  // 180 frames are 3 seconds, room for six steps of half a second.
  for (int frame = 0; frame < 60 * 3; ++frame) {
    driver_->Step();
    if (Wheel()->currentRoationIndex != last) {
      last = Wheel()->currentRoationIndex;
      order.push_back(last);
      // Read in the frame in which the index changes, so the angle is the sum of the finished
      // steps: 20, then 20 + 40 = 60, then 70, 90 and 130. The first reading is one frame of the
      // 20-degree step, 20 / 30 = 0.67, rounded to 1.
      restingAngles.push_back(std::round(std::fmod(Wheel()->GetTransform().LocalRotation(), 360.f)));
    }
  }
  // A seventh step may just have begun in the last frame; it is cut off.
  order.resize(6);
  restingAngles.resize(6);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2, 0}));
  // Each step starts where the one before ended: B (20), C (40), A (10), ...;
  // the first has taken one frame's turn when it is seen.
  EXPECT_EQ(restingAngles, (std::vector<float>{1, 20, 60, 70, 90, 130}));
}

TEST_F(WheelTest, OneStepRepeatsAndNoStepsStandStill) {
  StartPlayOn(AddWheel("One", "WheelLog1", {{"RandomRotation", {Step(0.5f, -30)}}, {"RandomLevels", {Layout(0, {}, {})}}}));
  driver_->RunFor(1.6);
  // 1.6 s hold three full steps, -90 degrees or 270 after wrapping. The tolerance of 6 covers the
  // 0.1 s of the fourth step: 30 * 0.1 / 0.5 = 6. Adding 720 keeps the value given to fmod
  // positive.
  EXPECT_NEAR(std::fmod(Wheel()->GetTransform().LocalRotation() + 720.f, 360.f), 270.f, 6.f);

  StartPlayOn(AddWheel("None", "WheelLog1", {{"RandomRotation", NoTurn}, {"RandomLevels", {Layout(0, {}, {})}}}));
  driver_->RunFor(1.0);
  EXPECT_FLOAT_EQ(Wheel()->GetTransform().LocalRotation(), 0.f);
}

TEST_F(WheelTest, RimLayoutPlacesKnivesPointingInAndApplesOutward) {
  StartPlayOn(AddWheel("Laid", "WheelLog1", {{"RandomRotation", NoTurn}, {"RandomLevels", {Layout(1, {270}, {90})}}}));
  driver_->Step();
  const float r = Wheel()->GetEntity().GetComponent<engine::CircleCollider>()->Radius();
  Knife* knife = nullptr;
  Apple* apple = nullptr;
  for (auto* child : Wheel()->GetEntity().Children()) {
    if (auto* k = child->GetComponent<Knife>()) knife = k;
    if (auto* a = child->GetComponent<Apple>()) apple = a;
  }
  ASSERT_NE(knife, nullptr);
  ASSERT_NE(apple, nullptr);
  auto& kt = knife->GetTransform();
  EXPECT_NEAR(kt.LocalPosition().x, 0.f, 1e-4f);
  // Layout angle 90 is the bottom and 270 the top. The knife sits 0.12 outside the rim and the
  // apple 0.28.
  EXPECT_NEAR(kt.LocalPosition().y, -(r + 0.12f), 1e-4f);
  EXPECT_FLOAT_EQ(kt.LocalRotation(), 0.f);  // at the bottom, as a thrown knife arrives
  EXPECT_FLOAT_EQ(kt.LocalScale().x, 0.65f);
  // A knife laid on the wheel is marked as already thrown and landed, and its first box collider
  // stays on so that a thrown knife can hit it.
  EXPECT_TRUE(knife->isHitted && knife->isFire);
  EXPECT_TRUE(knife->GetEntity().GetComponents<engine::BoxCollider>()[0]->Enabled());
  auto& at = apple->GetTransform();
  EXPECT_NEAR(at.LocalPosition().y, r + 0.28f, 1e-4f);
  EXPECT_FLOAT_EQ(std::fmod(at.LocalRotation(), 360.f), 0.f);  // -360: upright at the top
}

TEST_F(WheelTest, ApplesComeAllOrNoneByTheirChance) {
  struct Case {
    float chance;
    int wheelsWithApples;
  };
  for (auto c : {Case{0.f, 0}, Case{1.f, 20}}) {
    SCOPED_TRACE(c.chance);
    StartPlayOn(AddWheel("Apples", "WheelLog1", {{"RandomRotation", NoTurn}, {"RandomLevels", {Layout(c.chance, {0, 120, 240}, {})}}}));
    int withApples = 0;
    for (int i = 0; i < 20; ++i) {
      // The wheel from StartPlayOn is replaced first, so the 20 wheels counted are the ones made
      // in this loop.
      engine::World::Get().Destroy(Wheel()->GetEntity());
      Manager().spawnCircle();
      driver_->Step();
      int apples = 0;
      for (auto* child : Wheel()->GetEntity().Children()) apples += child->CompareTag("Apple");
      // One draw decides for the three apples together; one or two would mean a draw for each.
      EXPECT_TRUE(apples == 0 || apples == 3);
      withApples += apples == 3;
    }
    EXPECT_EQ(withApples, c.wheelsWithApples);
  }
}

TEST_F(WheelTest, AKnifeThroughAnApplePaysOnceAndSticksBeyondIt) {
  // The wheel stands still with its apple at the bottom, so the throw must pass through it.
  StartPlayOn(AddWheel("AppleBelow", "WheelLog1", {{"RandomRotation", NoTurn}, {"RandomLevels", {Layout(1, {90}, {})}}}));
  const int coins = CurrencyManager::Instance().Coin();
  ThrowAndLand(*this, *driver_);
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins + 1);
  EXPECT_EQ(Wheel()->hitedKnife.size(), 1u);
  EXPECT_EQ(static_cast<int>(GameManager::score), 1);
  auto apples = engine::World::Get().FindAllWithTag("Apple");
  // The hit apple remains for a while as an object without parent, picture or collider, so it
  // cannot be hit again. It is gone within 3.1 s, and the coins have not risen a second time.
  ASSERT_EQ(apples.size(), 1u);
  EXPECT_EQ(apples[0]->Parent(), nullptr);  // left on its own: it no longer turns with the wheel
  EXPECT_FALSE(apples[0]->GetComponent<engine::CircleCollider>()->Enabled());
  EXPECT_FALSE(apples[0]->GetComponent<engine::SpriteRenderer>()->Enabled());
  driver_->RunFor(3.1);
  EXPECT_TRUE(engine::World::Get().FindAllWithTag("Apple").empty());
  EXPECT_EQ(CurrencyManager::Instance().Coin(), coins + 1);
}

TEST_F(WheelTest, StartingKnivesDoNotCountAndTheBurstThrowsEverythingOff) {
  // The knives at 150 and 330 and the apple at 0 are clear of the bottom at the start, and the
  // turning wheel gives the bot gaps to aim for.
  StartPlayOn(AddWheel("Three", "WheelLog1", {{"totalKnife", 3}, {"RandomRotation", {Step(1.0f, -120)}},
                                              {"RandomLevels", {Layout(1, {0}, {150, 330})}}}));
  BotPlayer bot(*driver_);
  auto* wheel = Wheel();
  // The bot plays from inside the condition, and the wait ends at the burst or at a lost run. The
  // wheel was fetched beforehand because the same object is examined throughout the burst.
  ASSERT_TRUE(driver_->RunUntil([&] { bot.Step(); return wheel->IsBursting() || GameManager::isGameOver; }, 30.0));
  ASSERT_FALSE(GameManager::isGameOver);
  // The burst needs three thrown knives; the two laid on the wheel add neither to this count nor
  // to the score.
  EXPECT_EQ(wheel->hitedKnife.size(), 3u);
  EXPECT_EQ(static_cast<int>(GameManager::score), 3);
  const float stopped = wheel->GetTransform().LocalRotation();
  const int wheelOrder = wheel->GetEntity().GetComponent<engine::SpriteRenderer>()->SortingOrder();
  EXPECT_FALSE(wheel->GetEntity().GetComponent<engine::SpriteRenderer>()->Enabled());
  driver_->RunFor(0.1);
  // The wheel must stop at the angle it had when the burst began.
  EXPECT_FLOAT_EQ(wheel->GetTransform().LocalRotation(), stopped);
  int pieces = 0;
  for (auto* child : wheel->GetEntity().Children()) {
    if (!child->CompareTag("Knife") && !child->CompareTag("Apple")) continue;
    ++pieces;
    auto* body = child->GetComponentInChildren<engine::Rigidbody>();
    EXPECT_EQ(body->Type(), engine::BodyType::Dynamic);
    EXPECT_FLOAT_EQ(body->GravityScale(), 2.5f);
    // The pieces are drawn one layer above the wheel.
    EXPECT_EQ(child->GetComponent<engine::SpriteRenderer>()->SortingOrder(), wheelOrder + 1);
  }
  EXPECT_EQ(pieces, 6);  // three thrown, two carried, one apple
  EXPECT_FALSE(wheel->GetEntity().GetComponent<engine::CircleCollider>()->Enabled());
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 1);
  driver_->RunFor(1.45);
  // The stage is still 1 at 0.1 s after the burst and has moved on by 1.55 s, with the old wheel
  // released and no new one yet.
  EXPECT_EQ(static_cast<int>(GameManager::Stage), 2);
  EXPECT_EQ(Manager().currentCircle.Get(), nullptr);
}

TEST_F(WheelTest, BossKnivesSitAtMarkersPointingAtTheCentre) {
  StartPlay(5);
  driver_->Step();
  ASSERT_TRUE(Wheel()->isBoss);
  ASSERT_FALSE(Wheel()->bossKnifes.empty());
  const auto centre = Wheel()->GetTransform().Position();
  for (auto& k : Wheel()->bossKnifes) {
    auto& t = k->GetTransform();
    // Each knife is a child of its marker, so its own offset is zero and the marker alone places
    // it.
    EXPECT_EQ(t.LocalPosition(), engine::Vec2{});
    // The knife's up axis points from its marker to the wheel's centre.
    engine::Vec2 in = (centre - t.Position()).Normalized();
    // Both vectors have length 1, so their dot product is 1 only when they point the same way.
    EXPECT_NEAR(t.Up().Dot(in), 1.f, 1e-3f);
    EXPECT_TRUE(k->isHitted && k->isFire);
  }
}

}  // namespace
}  // namespace game::testing
