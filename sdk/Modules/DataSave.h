#pragma once
#include <string>

namespace Zorbel::SDK::Ads {

// The SDK's small encrypted key-value store: one map of texts, loaded once per
// run (each engine) from the stored preference "_____DataSave" and written back whole,
// enciphered, after every change. A stored text that cannot be read is kept
// under "_____DataSave.unreadable" before the store starts empty. Main thread only.
class DataSave {
 public:
  // True when the loaded map holds an entry; loads it first if needed.
  static bool IsFileExists();
  // Whether the map holds `key`, for callers that tell an absent text from an empty one.
  static bool HasKey(const std::string& key);
  // The entry as a decimal whole number; `defaultValue`, with a warning, when it is not one.
  static int GetInt(const std::string& key, int defaultValue);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue);
  static void SetString(const std::string& key, const std::string& value);
  // Deletes the stored preference and empties a loaded map.
  static void DeleteAll();

 private:
  static void Load();
  static void Save();
  static std::string Encrypt(const std::string& plainText, const std::string& key);
  static std::string Decrypt(const std::string& encryptedText, const std::string& key);
};

}  // namespace Zorbel::SDK::Ads
