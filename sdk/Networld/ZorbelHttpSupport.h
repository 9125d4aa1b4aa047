#pragma once
#include <functional>
#include <optional>
#include <string>

#include "sdk/Networld/WebRequest.h"
#include "sdk/Networld/ZorbelResultRequest.h"
#include "engine/Scene/Component.h"
#include "engine/Tasks/Task.h"

namespace Zorbel::SDK::Ads {

// The SDK's HTTP component: every back-end request, the bearer token and the
// connectivity probe. Place one on a persistent object before the first request.
// Transfers run on libcurl driven from the frame loop; everything resumes on the main thread.
class ZorbelHttpSupport : public engine::Component {
 public:
  using Callback = std::function<void(const WebRequest&)>;
  // Filled in by the log-in: logs the device in again (renewal, HTTP 401).
  using LoginHook = std::function<engine::Task<ZorbelResultRequest>()>;
  // Filled in by the log-in: whether a bearer token has expired; may throw on an unreadable token.
  using TokenExpiryHook = std::function<bool(const std::string& token)>;
  // Filled in by the offline server: the reply text for a path and body, or none.
  using FakeServerHook = std::function<std::optional<std::string>(const std::string& path, const std::string& body)>;

  // The newest live instance, or null.
  static ZorbelHttpSupport* Instance();

  // The bearer token of the current log-in; memory only, never logged or stored. Empty: none.
  static const std::string& Token();
  static void SetToken(std::string token);

  // Sends one JSON request to the base address followed by `url` (a path such as
  // "/api/v1/user/info"); `timeout` in whole seconds. Never throws for transport failures.
  static engine::Task<WebRequest> SendRequest(std::string url, std::string method, std::string jsonData, int timeout);
  // The time-out every back-end request passes: the settings' requestTimeoutSeconds.
  static int RequestTimeout();
  // The same request with the caller's own callbacks; exactly one of them runs. The
  // returned routine may be dropped; it runs on until it ends or this component goes.
  engine::Task<void> SendRequest(std::string url, std::string method, std::string jsonData, Callback onSuccess,
                                 Callback onFail, int timeout);

  // One HEAD request to the probe address: true when it succeeded.
  engine::Task<bool> CheckInternetConnection();
  // Starts the periodic watcher that keeps isInternetConnected and raises the callbacks.
  void CheckInternet();

  bool isInternetConnected = true;
  std::function<void()> onInternetConnected;
  std::function<void()> onInternetDisconnected;

  static void SetLoginHook(LoginHook hook);
  static void SetTokenExpiryHook(TokenExpiryHook hook);
  static void SetFakeServerHook(FakeServerHook hook);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Zorbel::SDK::Ads
