#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace game::testing {

// What a game program on a data folder has stored, read from its preferences
// file while it runs or after it ended: the game's own records and settings,
// and the SDK's encrypted local store (the account's coins among them).
class StoredState {
 public:
  // Reads `dataFolder`/preferences.sqlite3 as it is now; an absent file reads as empty.
  explicit StoredState(const std::filesystem::path& dataFolder);

  std::optional<int> Int(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  // The account's coins as the device holds them.
  std::optional<int> Coins() const;
  // When the next daily gift is due.
  std::optional<std::chrono::system_clock::time_point> NextGift() const;

 private:
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string, std::less<>> local_;
};

}  // namespace game::testing
