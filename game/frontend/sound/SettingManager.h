#pragma once
#include "engine/Core/Listeners.h"
#include "game/frontend/Singleton.h"

namespace game {

// The player's two settings, sound and vibration, kept in stored preferences
// (1 on, 0 off; a missing key reads as on, any other value as off) and
// announced to listeners whenever they change.
class SettingManager : public Singleton<SettingManager> {
 public:
  static constexpr const char* TypeName = "SettingManager";
  static constexpr const char* saveSoundString = "sound";
  static constexpr const char* saveVibrateString = "vibrate";

  bool soundOn() const { return soundOn_; }
  bool vibrateOn() const { return vibrateOn_; }
  // Flips the setting, tells the listeners, then stores it.
  void ToggleSound();
  void ToggleVibrate();
  // A short vibration of the phone, only while "vibrate" is on.
  void Vibrate() const;

  engine::Listeners<bool> soundStateChanged;
  engine::Listeners<bool> vibrateStateChanged;

 protected:
  void Awake() override;

 private:
  bool soundOn_ = true;
  bool vibrateOn_ = true;
};

}  // namespace game
