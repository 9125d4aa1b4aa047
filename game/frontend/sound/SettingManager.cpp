/*
 * Reads both switches from stored preferences on waking and from then on answers from the copies
 * in memory. During a toggle, a listener that asks the getter sees the new value, while the stored
 * preference still holds the old one.
 */
#include "game/frontend/sound/SettingManager.h"

#include "engine/Storage/Preferences.h"
#include "platform/Vibration/Vibration.h"

namespace game {
namespace {

bool ReadSetting(const char* key) { return engine::Preferences::GetInt(key, 1) == 1; }

}  // namespace

void SettingManager::Awake() {
  Singleton<SettingManager>::Awake();
  if (IsDuplicate()) return;
  soundOn_ = ReadSetting(saveSoundString);
  vibrateOn_ = ReadSetting(saveVibrateString);
}

void SettingManager::ToggleSound() {
  soundOn_ = !soundOn_;
  soundStateChanged.Invoke(soundOn_);
  engine::Preferences::SetInt(saveSoundString, soundOn_ ? 1 : 0);
}

void SettingManager::ToggleVibrate() {
  vibrateOn_ = !vibrateOn_;
  vibrateStateChanged.Invoke(vibrateOn_);
  engine::Preferences::SetInt(saveVibrateString, vibrateOn_ ? 1 : 0);
}

void SettingManager::Vibrate() const {
  if (vibrateOn_) platform::Vibration::Vibrate();
}

}  // namespace game
