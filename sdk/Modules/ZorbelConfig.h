#pragma once
#include <string>
#include <vector>

#include "engine/Core/Settings.h"

// The SDK's settings asset, read from data/sdk/ZorbelConfig.json once for each
// engine; the engine setting "ZorbelConfig.<field>" overrides any field.
class ZorbelConfig {
 public:
  bool isDebugMode = false;
  bool isFakeServer = false;
  std::string gameConfig;  // JSON text; empty when absent

  std::string dataSaveKey;  // 16 ASCII characters
  std::string domain;       // https origin without a trailing slash
  std::string probeUrl;
  int probeRedirectLimit = 1;
  double probeTimeoutSeconds = 5.0;
  int requestTimeoutSeconds = 20;
  int requestRedirectLimit = 32;
  int reloginLimit = 2;
  std::string caFile;  // empty: the system's trusted authorities
  std::string debugConsoleTemplate;  // template the core creates in debug mode
  std::string fakeServerTokenKey;    // signs the offline server's fixed access token

  // The cached settings; the first call of each engine loads them.
  static ZorbelConfig& Instance();
  // Loads again from the file and the current engine settings.
  static void Reload();
  // The engine settings "ZorbelConfig.<field>", one for each field.
  static std::vector<engine::KnownSetting> SettingKeys();
};
