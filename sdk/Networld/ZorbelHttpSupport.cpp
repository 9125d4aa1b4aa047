#include "sdk/Networld/ZorbelHttpSupport.h"

#include <memory>
#include <regex>
#include <utility>

#include "engine/App/PerEngine.h"
#include "engine/Core/Log.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelConstants.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/detail/CurlTransfer.h"
#include "engine/Tasks/Scheduler.h"

namespace Zorbel::SDK::Ads {

namespace {

constexpr double WatcherIntervalSeconds = 5.0;

// The current engine's: a new engine has no component, no token and no hooks
// until the façade wires them again.
struct HttpState {
  engine::Ref<ZorbelHttpSupport> instance;
  std::string token;
  ZorbelHttpSupport::LoginHook login;
  ZorbelHttpSupport::TokenExpiryHook isTokenExpired;
  ZorbelHttpSupport::FakeServerHook fakeServer;
};

HttpState& State() {
  static engine::PerEngine<HttpState> state;
  return *state;
}

// Reply texts go to the debug log in debug mode; the log-in reply carries the
// bearer token, which must never reach a log line.
std::string MaskSecrets(std::string text) {
  static const std::regex accessToken(R"re(("accessToken"\s*:\s*)"(?:[^"\\]|\\.)*")re");
  text = std::regex_replace(text, accessToken, "$1\"***\"");
  const auto& token = State().token;
  if (!token.empty()) {
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + 3)) {
      text.replace(at, token.size(), "***");
    }
  }
  return text;
}

// Renews an expired token by logging in again; nothing here may stop the request.
engine::Task<void> RefreshToken() {
  auto& state = State();
  if (state.token.empty() || !state.isTokenExpired) co_return;
  try {
    if (state.isTokenExpired(state.token)) {
      engine::Log::Info("Token Expired");
      state.token.clear();
      if (state.login) (void)co_await state.login();
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

detail::TransferDef RequestDef(const std::string& address, const std::string& method, const std::string& body,
                               int timeout) {
  const auto& config = ZorbelConfig::Instance();
  detail::TransferDef def;
  def.method = method;
  def.url = address;
  def.body = body;
  def.headers = {"Authorization: Bearer " + State().token, "Content-Type: application/json", "Expect:"};
  def.timeoutSeconds = timeout;
  def.redirectLimit = config.requestRedirectLimit;
  def.caFile = config.caFile;
  return def;
}

WebRequest ConnectionFailure(std::string error) {
  WebRequest record;
  record.result = TransferResult::ConnectionError;
  record.error = std::move(error);
  return record;
}

engine::Task<void> FakeRoutine(std::string url, std::string body, ZorbelHttpSupport::Callback onSuccess) {
  co_await engine::NextFrame();
  WebRequest record;
  record.result = TransferResult::Success;
  auto& fake = State().fakeServer;
  if (!fake) {
    engine::Log::Error("No offline server is installed; " + url + " gets no reply");
  } else {
    try {
      record.text = fake(url, body);
    } catch (const std::exception& e) {
      // A reply that cannot be built still completes the caller, as data that failed processing.
      engine::Log::Error(std::string("Offline server failed on ") + url + ": " + e.what());
      record.result = TransferResult::DataProcessingError;
    }
  }
  if (ZorbelConfig::Instance().isDebugMode && record.text) engine::Log::Info(MaskSecrets(*record.text));
  onSuccess(record);
}

engine::Task<void> NetworkRoutine(std::string url, std::string method, std::string body,
                                  ZorbelHttpSupport::Callback onSuccess, ZorbelHttpSupport::Callback onFail,
                                  int timeout) {
  const std::string address = ZorbelConfig::Instance().domain + url;
  int reloginsLeft = ZorbelConfig::Instance().reloginLimit;
  auto& analytics = ZorbelSupport::Analytics;
  for (;;) {
    // The headers are built per attempt, so that a resend carries the token held by then.
    auto outcome = co_await detail::Perform(RequestDef(address, method, body, timeout));
    WebRequest record;
    record.result = outcome.result;
    if (outcome.result == TransferResult::ConnectionError || outcome.result == TransferResult::ProtocolError) {
      analytics.LogEvent("Network", "Error", "Url: " + address);
      analytics.LogEvent("Network", "Error", "Error: " + outcome.error);
      auto& login = State().login;
      if (outcome.status == 401 && url != ZorbelConstants::Http::Login && reloginsLeft > 0 && login) {
        --reloginsLeft;
        try {
          (void)co_await login();
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("Log-in after HTTP 401 failed: ") + e.what());
        }
        continue;
      }
      if (outcome.error == "Request timeout") {
        engine::Log::Error("Error: Request timeout");
      } else {
        engine::Log::Error("Error: " + outcome.error + address);
      }
      record.error = outcome.error;
      onFail(record);
      co_return;
    }
    analytics.LogEvent("Network", "Success", "Url: " + address);
    record.text = std::move(outcome.body);
    onSuccess(record);
    if (ZorbelConfig::Instance().isDebugMode) engine::Log::Info(MaskSecrets(*record.text));
    co_return;
  }
}

// One request; exactly one of its callbacks runs. A routine stopped before it
// ends (its component destroyed) or failing inside (a transfer that cannot be
// set up) still completes its caller, as a connection error.
engine::Task<void> RequestRoutine(std::string url, std::string method, std::string body,
                                  ZorbelHttpSupport::Callback onSuccess, ZorbelHttpSupport::Callback onFail,
                                  int timeout) {
  auto completed = std::make_shared<bool>(false);
  auto once = [completed](ZorbelHttpSupport::Callback& callback) {
    return [completed, &callback](const WebRequest& record) {
      if (std::exchange(*completed, true)) return;
      callback(record);
    };
  };
  std::optional<WebRequest> failure;
  try {
    if (ZorbelConfig::Instance().isFakeServer) {
      co_await FakeRoutine(url, std::move(body), once(onSuccess));
    } else {
      co_await NetworkRoutine(url, std::move(method), std::move(body), once(onSuccess), once(onFail), timeout);
    }
  } catch (const engine::TaskCancelled&) {
    failure = ConnectionFailure("Request aborted");
  } catch (const std::exception& e) {
    engine::Log::Error("Request to " + url.substr(0, 200) + " failed: " + e.what());
    failure = ConnectionFailure(std::string("Request failed: ") + e.what());
  }
  if (failure) once(onFail)(*failure);
}

// The periodic watcher; runs as a routine of `http`, so it ends with the component.
engine::Task<void> WatchConnectivity(ZorbelHttpSupport& http) {
  for (;;) {
    const auto& config = ZorbelConfig::Instance();
    detail::TransferDef def;
    def.url = config.probeUrl;
    def.hasBody = false;
    def.redirectLimit = config.requestRedirectLimit;
    def.caFile = config.caFile;
    auto outcome = co_await detail::Perform(std::move(def));
    const bool failed = !outcome.error.empty();
    if (failed && http.isInternetConnected) {
      if (http.onInternetDisconnected) http.onInternetDisconnected();
      http.isInternetConnected = false;
    } else if (!failed && !http.isInternetConnected) {
      if (http.onInternetConnected) http.onInternetConnected();
      http.isInternetConnected = true;
    }
    co_await engine::Delay(WatcherIntervalSeconds, engine::Clock::Real);
  }
}

}  // namespace

ZorbelHttpSupport* ZorbelHttpSupport::Instance() { return State().instance.Get(); }

int ZorbelHttpSupport::RequestTimeout() { return ZorbelConfig::Instance().requestTimeoutSeconds; }

const std::string& ZorbelHttpSupport::Token() { return State().token; }
void ZorbelHttpSupport::SetToken(std::string token) { State().token = std::move(token); }

// The façade wires this engine's hooks first, so that a hook set here is not replaced by that wiring later.
void ZorbelHttpSupport::SetLoginHook(LoginHook hook) {
  ZorbelSupport::Initialise();
  State().login = std::move(hook);
}
void ZorbelHttpSupport::SetTokenExpiryHook(TokenExpiryHook hook) {
  ZorbelSupport::Initialise();
  State().isTokenExpired = std::move(hook);
}
void ZorbelHttpSupport::SetFakeServerHook(FakeServerHook hook) {
  ZorbelSupport::Initialise();
  State().fakeServer = std::move(hook);
}

void ZorbelHttpSupport::Awake() {
  State().instance = engine::MakeRef(this);
  isInternetConnected = true;
}

void ZorbelHttpSupport::OnDestroy() {
  if (State().instance.Get() == this) State().instance.Reset();
}

engine::Task<WebRequest> ZorbelHttpSupport::SendRequest(std::string url, std::string method, std::string jsonData,
                                                        int timeout) {
  co_await RefreshToken();
  auto* instance = Instance();
  if (!instance) {
    engine::Log::Error("No ZorbelHttpSupport component exists; " + url + " was not sent");
    WebRequest record;
    record.result = TransferResult::ConnectionError;
    record.error = "No ZorbelHttpSupport component";
    co_return record;
  }
  engine::CompletionSource<WebRequest> completion;
  auto complete = [completion](const WebRequest& record) mutable { completion.SetResult(record); };
  instance->SendRequest(std::move(url), std::move(method), std::move(jsonData), complete, complete, timeout).Forget();
  co_return co_await completion.AsTask();
}

engine::Task<void> ZorbelHttpSupport::SendRequest(std::string url, std::string method, std::string jsonData,
                                                  Callback onSuccess, Callback onFail, int timeout) {
  return engine::RunWithCancellation(RoutineToken(), [&] {
    return RequestRoutine(std::move(url), std::move(method), std::move(jsonData), std::move(onSuccess),
                          std::move(onFail), timeout);
  });
}

engine::Task<bool> ZorbelHttpSupport::CheckInternetConnection() {
  const auto& config = ZorbelConfig::Instance();
  detail::TransferDef def;
  def.method = "HEAD";
  def.url = config.probeUrl;
  def.hasBody = false;
  def.timeoutSeconds = config.probeTimeoutSeconds;
  def.redirectLimit = config.probeRedirectLimit;
  def.caFile = config.caFile;
  // The probe answers a question; a transfer that cannot even be set up answers no.
  try {
    auto outcome = co_await detail::Perform(std::move(def));
    co_return outcome.result == TransferResult::Success;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Connectivity probe failed: ") + e.what());
  }
  co_return false;
}

void ZorbelHttpSupport::CheckInternet() {
  StartRoutine([this] { return WatchConnectivity(*this); });
}

}  // namespace Zorbel::SDK::Ads
