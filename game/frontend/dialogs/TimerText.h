#pragma once
#include <string>

#include "engine/Core/Listeners.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/Ref.h"

namespace engine {
class Label;
}

namespace game {

// A clock label counting whole seconds of game time, up or down. Counting
// down, it completes one second after it shows zero.
class TimerText : public engine::Component {
 public:
  bool countUp = true;
  bool runOnStart = false;
  int timeValue = 0;  // seconds
  bool showHour = false;
  bool showMinute = true;
  bool showSecond = true;
  engine::Listeners<> onCountDownComplete;
  engine::Ref<engine::Label> textUI;  // the label on its own object

  // Starts counting; with less than a second left it completes at once instead.
  void Run();
  // Negative values count as 0.
  void SetTime(int value);
  void AddTime(int value);
  void Stop();
  bool isRunning() const { return isRunning_; }

  // "HH:MM:SS" or "HH:MM" with hours and minutes shown, else "MM:SS"; the
  // parts of the time of day, so days (and hours, when not shown) drop out.
  static std::string Format(int seconds, bool showHour, bool showMinute, bool showSecond);

  void LoadFields(const nlohmann::json& fields) override;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void ShowTime();

  bool isRunning_ = false;
};

}  // namespace game
