#pragma once
#include <string>

namespace Zorbel::SDK::Ads {

// The SDK's small encrypted key-value store: one map of texts loaded once per
// run from the stored preference "_____DataSave", written back whole after
// every change, AES-128-CBC with a fresh IV under the settings' dataSaveKey.
class DataSave {
 public:
  // True when the loaded map holds at least one entry.
  static bool IsFileExists();
  static bool HasKey(const std::string& key);
  // Throws std::invalid_argument when the entry is no decimal whole number.
  static int GetInt(const std::string& key, int defaultValue);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  // Deletes the stored preference and empties a loaded map.
  static void DeleteAll();
};

}  // namespace Zorbel::SDK::Ads
