/*
 * Counts timeValue by one per second of game time in a routine and writes it to a label. Start
 * finds the label and may call Run, which starts the routine; Stop or disabling the object ends
 * it. The isRunning_ flag keeps a second Run from starting another count, and is what the loop
 * tests after each step.
 */
#include "game/frontend/dialogs/TimerText.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/Scene/Entity.h"
#include "engine/Scene/FieldReader.h"
#include "engine/UI/Label.h"
#include "game/frontend/ChildLookup.h"

namespace game {
namespace {

// At least two digits, the sign before them.
std::string TwoDigits(int value) {
  char text[16];
  // The sign is written apart because %02d counts it in the width: -5 would come out as "-5", not
  // "-05".
  std::snprintf(text, sizeof text, "%s%02d", value < 0 ? "-" : "", std::abs(value));
  return text;
}

}  // namespace

void TimerText::LoadFields(const nlohmann::json& fields) {
  engine::FieldReader reader(fields, "TimerText");
  reader.Read("countUp", countUp);
  reader.Read("runOnStart", runOnStart);
  reader.Read("timeValue", timeValue);
  reader.Read("showHour", showHour);
  reader.Read("showMinute", showMinute);
  reader.Read("showSecond", showSecond);
}

void TimerText::Start() {
  textUI = FindPart<engine::Label>(GetEntity(), "", "TimerText");
  ShowTime();
  if (runOnStart) Run();
}

void TimerText::OnDisable() { Stop(); }

void TimerText::Run() {
  if (isRunning_) return;
  if (timeValue < 1) {
    onCountDownComplete.Invoke();
    Stop();
    return;
  }
  isRunning_ = true;
  StartRoutine([this]() -> engine::Task<> {
    while (isRunning_) {
      ShowTime();
      co_await engine::Delay(1.0, engine::Clock::Game);
      if (countUp) {
        ++timeValue;
      } else if (timeValue > 0) {
        --timeValue;
      } else {
        // Zero gets its own full second on the label. From 2, the label shows 2, 1 and 0 for a
        // second each, and completion comes after three seconds.
        onCountDownComplete.Invoke();
        isRunning_ = false;
      }
    }
  });
}

// The clock routine ends with it: a Run soon after must not leave two clocks counting.
void TimerText::Stop() {
  isRunning_ = false;
  StopAllRoutines();
}

void TimerText::SetTime(int value) {
  // Only SetTime limits the value to 0 or more; AddTime stores whatever sum it gets.
  timeValue = value < 0 ? 0 : value;
  ShowTime();
}

void TimerText::AddTime(int value) {
  timeValue += value;
  ShowTime();
}

void TimerText::ShowTime() {
  if (auto* label = textUI.Get()) label->SetText(Format(timeValue, showHour, showMinute, showSecond));
}

std::string TimerText::Format(int seconds, bool showHour, bool showMinute, bool showSecond) {
  // For 3725 seconds the parts are 1, 2 and 5: "01:02:05" with everything shown, "01:02" without
  // seconds, and "02:05" without hours. A full day wraps, so 90000 seconds (25 hours) gives hour
  // 1.
  const int hours = seconds / 3600 % 24;
  const int minutes = seconds / 60 % 60;
  const int secs = seconds % 60;
  if (showHour && showMinute) {
    return showSecond ? TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs)
                      : TwoDigits(hours) + ":" + TwoDigits(minutes);
  }
  return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

}  // namespace game
