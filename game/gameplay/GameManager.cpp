/*
 * Holds the run values, the stored records and the gift clock behind objects that read and assign
 * like plain variables. Assigning a RunValue also refreshes the play labels, while StoredInt and
 * StoredTime go straight to the preferences. The visible world size is worked out from the main
 * camera at the moment of the call.
 */
#include "game/gameplay/GameManager.h"

#include <charconv>
#include <string>

#include "engine/App/Input.h"
#include "engine/Render/Camera.h"
#include "engine/Storage/Preferences.h"
#include "game/gameplay/GamePlayManager.h"

namespace game {
namespace {

using Ticks = std::chrono::duration<long long, std::ratio<1, 10'000'000>>;
// File-time ticks from 1601-01-01 to the Unix epoch.
constexpr long long UnixEpochTicks = 116'444'736'000'000'000LL;

}  // namespace

// The value is stored before the refresh because UpdateLable reads it back. Without a play manager
// it is just stored.
RunValue& RunValue::operator=(int value) {
  value_ = value;
  if (auto* manager = GamePlayManager::instance.Get()) manager->UpdateLable();
  return *this;
}

StoredInt::operator int() const { return engine::Preferences::GetInt(key_, 0); }

StoredInt& StoredInt::operator=(int value) {
  engine::Preferences::SetInt(key_, value);
  return *this;
}

// One second after the Unix epoch gives 116444736010000000. Parts below 100 nanoseconds are cut
// off.
long long StoredTime::ToFileTime(TimePoint time) {
  return std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count() + UnixEpochTicks;
}

StoredTime::TimePoint StoredTime::FromFileTime(long long ticks) {
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(ticks - UnixEpochTicks)));
}

// Time points are instants, so the local-time conversions of the stored form
// leave them unchanged.
StoredTime::operator TimePoint() const {
  auto text = engine::Preferences::GetString(key_, "");
  long long ticks = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text has to be a number: for 123abc the parse stops at the a, and the current time
  // is returned instead.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return GameManager::Now();
  }
  return FromFileTime(ticks);
}

StoredTime& StoredTime::operator=(TimePoint value) {
  engine::Preferences::SetString(key_, std::to_string(ToFileTime(value)));
  return *this;
}

float GameManager::ScreenHeight() {
  auto* camera = engine::Camera::Main();
  return camera ? 2.f * camera->OrthographicSize() : 0.f;
}

float GameManager::ScreenWidth() {
  if (!engine::Camera::Main() || engine::Screen::Height() <= 0) return 0.f;
  // World units per pixel times the pixel width: a visible height of 10 on a screen of 1080 by
  // 1920 gives 5.625. The check above keeps a height of zero out of the division.
  return ScreenHeight() / static_cast<float>(engine::Screen::Height()) * static_cast<float>(engine::Screen::Width());
}

std::chrono::system_clock::duration GameManager::RemendingTimeSpanForGift() {
  // The stored moment is read before the clock. An absent one reads as the current time, so the
  // difference comes out at zero or just below, and GiftAvalible then says yes.
  StoredTime::TimePoint next = NextGiftTime;
  return next - Now();
}

bool GameManager::GiftAvalible() {
  return std::chrono::duration<double>(RemendingTimeSpanForGift()).count() <= 0.0;
}

}  // namespace game
