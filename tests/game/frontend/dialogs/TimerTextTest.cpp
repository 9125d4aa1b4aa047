/*
 * Builds a TimerText clock from JSON fields and moves game time forward through the driver,
 * comparing the label, the stored seconds and the number of completions. Most checks fall between
 * two ticks, so a frame more or less does not change what they see. The formatting table at the
 * end calls a static function and needs no scene.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Scene/Templates.h"
#include "engine/UI/Label.h"
#include "game/frontend/dialogs/TimerText.h"
#include "tests/game/GameFixture.h"

namespace game::testing {
namespace {

class TimerTextTest : public InstalledGameTest {
 protected:
  // A clock label built from data; it starts on the next frame.
  TimerText& Clock(const nlohmann::json& fields) {
    // The caller's fields are const, so the type is added to a copy.
    auto timer = fields;
    timer["type"] = "TimerText";
    auto& e = engine::Templates::Build(
        {{"name", "Clock"}, {"components", {{{"type", "Canvas"}}, {{"type", "Label"}}, timer}}});
    auto* clock = e.GetComponent<TimerText>();
    // Subscribed before the first frame, so that a clock with runOnStart cannot complete
    // unnoticed.
    completions_ = clock->onCountDownComplete.Subscribe([this] { ++completed_; });
    driver_->Step();
    return *clock;
  }
  static std::string Shown(TimerText& clock) { return clock.textUI->Text(); }

  int completed_ = 0;
  engine::Subscription completions_;
};

TEST_F(TimerTextTest, ACountDownFromThreeShowsEachSecondAndCompletesOneSecondAfterZero) {
  auto& clock = Clock({{"countUp", false}, {"timeValue", 3}, {"runOnStart", true}});
  EXPECT_TRUE(clock.isRunning());
  // The checks come 0.5, 1.5, 2.5 and 3.5 s into the count, in the middle of each shown second.
  // Zero stays up for a full second too, so completion is due at about 4 s and is seen at 4.5 s.
  for (const char* shown : {"00:03", "00:02", "00:01", "00:00"}) {
    driver_->RunFor(0.5);
    EXPECT_EQ(Shown(clock), shown);
    EXPECT_EQ(completed_, 0);
    driver_->RunFor(0.5);
  }
  driver_->RunFor(0.5);
  EXPECT_EQ(completed_, 1);
  EXPECT_FALSE(clock.isRunning());
  EXPECT_EQ(Shown(clock), "00:00");
  driver_->RunFor(2.0);
  EXPECT_EQ(completed_, 1);
}

TEST_F(TimerTextTest, ACountUpRollsOverTheMinuteAndStoppingEndsTheCount) {
  // With countUp and runOnStart left out, the clock counts up and waits for Run.
  auto& clock = Clock({{"timeValue", 58}});
  EXPECT_FALSE(clock.isRunning());
  EXPECT_EQ(Shown(clock), "00:58");
  clock.Run();
  driver_->RunFor(2.5);
  EXPECT_EQ(Shown(clock), "01:00");
  // A stop and a run within the same second leave one clock counting, from the run on.
  clock.Stop();
  clock.Run();
  // The first run was 2.5 s old when stopped, so its next tick would have come 0.5 s from here.
  // Still reading 60 after 0.75 s shows that tick is gone; the new run ticks at 1 s, which the
  // check at 1.25 s sees as 61.
  driver_->RunFor(0.75);
  EXPECT_EQ(clock.timeValue, 60);
  driver_->RunFor(0.5);
  EXPECT_EQ(clock.timeValue, 61);
  driver_->RunFor(1.0);
  EXPECT_EQ(clock.timeValue, 62);
  clock.Stop();
  driver_->RunFor(2.0);
  EXPECT_EQ(clock.timeValue, 62);
  EXPECT_EQ(completed_, 0);
}

TEST_F(TimerTextTest, SettingAndAddingTimeShowItAndNothingLeftCompletesAtOnce) {
  auto& clock = Clock({{"countUp", false}, {"timeValue", 30}});
  clock.SetTime(-5);
  EXPECT_EQ(clock.timeValue, 0);
  EXPECT_EQ(Shown(clock), "00:00");
  // No frame is stepped between this call and the checks: with nothing left, Run completes before
  // it returns.
  clock.Run();
  EXPECT_EQ(completed_, 1);
  EXPECT_FALSE(clock.isRunning());
  clock.AddTime(65);
  EXPECT_EQ(Shown(clock), "01:05");
  clock.Run();
  // Switching the entity off ends a running count just as Stop does.
  clock.GetEntity().SetActive(false);
  EXPECT_FALSE(clock.isRunning());
}

TEST(TimerTextFormatTest, HoursMinutesAndSecondsByTheShownParts) {
  struct Case {
    int seconds;
    bool hour, minute, second;
    const char* text;
  };
  // 3661 is one hour, one minute and one second, and 90061 is the same plus a day of 86400
  // seconds. With every part switched off the text is still "00:00", not empty.
  const Case cases[] = {
      {3661, true, true, true, "01:01:01"},
      {3661, true, true, false, "01:01"},
      {3661, false, true, true, "01:01"},   // whole hours are not shown
      {90061, true, true, true, "01:01:01"},  // nor days
      {59, false, true, true, "00:59"},
      {5 * 3600 + 7, true, false, true, "00:07"},  // hours need minutes: minutes and seconds
      {0, false, false, false, "00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimerText::Format(c.seconds, c.hour, c.minute, c.second), c.text)
        << c.seconds << " " << c.hour << c.minute << c.second;
  }
}

}  // namespace
}  // namespace game::testing
