#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/App/PerEngine.h"
#include "sdk/Modules/ZorbelUser.h"
#include "sdk/Networld/ZorbelResultRequest.h"
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads {

enum class AdMode { IronSource = 0, Admob = 1 };

// The SDK's log-in state for the run, that is for the current engine: the
// current account, the logged-in flag and the ad mode (the bearer token is
// ZorbelHttpSupport's). A new engine starts logged out. The device logs in
// with its identity alone: advertising id, application id and device id.
class ZorbelLoginSupport {
 public:
  // The current account; null until a log-in attempt has created one. It lives for the run.
  static ZorbelUser* User() { return _userInfo->get(); }
  static bool IsLoggeds() { return isLoggeds_; }
  static inline engine::PerEngine<AdMode> adMode{AdMode::IronSource};

  // The log-in with its analytics event "Login".
  static engine::Task<ZorbelResultRequest> LoginAsync();
  // The log-in itself; the HTTP layer calls it to renew a token and after a 401.
  static engine::Task<ZorbelResultRequest> LoginUser();
  // Reloads the account from the back-end after checking the token.
  static engine::Task<std::optional<ZorbelResultRequest>> LoadUser();
  // The advertising id, or absent when the lookup fails or gives none, so
  // that a device without the advertising service still logs in.
  static engine::Task<std::optional<std::string>> GetAdsID();

 private:
  static void ApplyAccount(const nlohmann::ordered_json& data);
  static inline engine::PerEngine<std::shared_ptr<ZorbelUser>> _userInfo;
  static inline engine::PerEngine<bool> isLoggeds_{false};
};

}  // namespace Zorbel::SDK::Ads
