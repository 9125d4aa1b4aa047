#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "engine/App/PerEngine.h"

namespace game {

// An int of the run state whose every change refreshes the play labels while
// a play scene runs. Each engine starts it at 0.
class RunValue {
 public:
  operator int() const { return value_; }
  RunValue& operator=(int value);
  RunValue& operator+=(int delta) { return *this = value_ + delta; }

 private:
  engine::PerEngine<int> value_{0};
};

// An int kept in the stored preferences; every read and write goes to the
// store, nothing is cached. Absent, it reads as 0.
class StoredInt {
 public:
  explicit StoredInt(const char* key) : key_(key) {}
  operator int() const;
  StoredInt& operator=(int value);
  const char* Key() const { return key_; }

 private:
  const char* key_;
};

// A moment kept in the stored preferences as the decimal text of a file-time
// count (100-nanosecond ticks since 1601-01-01 UTC). Absent or unreadable, it
// reads as the current time.
class StoredTime {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  explicit StoredTime(const char* key) : key_(key) {}
  operator TimePoint() const;
  StoredTime& operator=(TimePoint value);
  const char* Key() const { return key_; }

  static long long ToFileTime(TimePoint time);
  static TimePoint FromFileTime(long long ticks);

 private:
  const char* key_;
};

// The game's static state: the run (score, stage, game over), the equipped
// knife, the visible world size and the records stored on the device. The
// run state and the clock belong to the current engine; the records are the
// stored preferences' (the members only name their keys).
class GameManager {
 public:
  static inline engine::PerEngine<bool> isGameOver{false};
  // The equipped knife template; empty throws the default knife.
  static inline engine::PerEngine<std::string> selectedKnifePrefab{};
  static inline RunValue score{};
  static inline RunValue Stage{};

  // The visible world height: twice the main camera's orthographic size; 0 without one.
  static float ScreenHeight();
  static float ScreenWidth();

  // The best score and the stage of the run that made it.
  static inline StoredInt HighScore{"Player's HighScore"};
  static inline StoredInt HighStage{"Player's HighState"};
  // 0 to 19 the normal knives, 20 and up the boss knives.
  static inline StoredInt SelectedKnifeIndex{"SelectedKnifeIndex"};
  static inline StoredTime NextGiftTime{"LastBonusTime"};

  // The device's clock; tests put their own in its place (empty: the system clock).
  static inline engine::PerEngine<std::function<std::chrono::system_clock::time_point()>> clock{};
  static std::chrono::system_clock::time_point Now() { return *clock ? (*clock)() : std::chrono::system_clock::now(); }

  // Negative once the gift time has passed.
  static std::chrono::system_clock::duration RemendingTimeSpanForGift();
  static bool GiftAvalible();
};

}  // namespace game
