/*
 * Runs the SDK in a headless engine over a temporary data folder and answers its back-end calls
 * through the fake-server hook. The settings, the preferences and the log are shared by the whole
 * process, so SetUp resets them before the engine starts and TearDown puts the settings back. The
 * hook leads to Answer, which records the request in `seen` and then replies from the offline
 * server or from `script`. The Use... methods change that route through ZorbelConfig fields while
 * the engine keeps running.
 */
#include "tests/sdk/support/SdkFixture.h"

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "sdk/Modules/Base64.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/JwtUtility.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelCore.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "sdk/SdkApp.h"
#include "engine/Storage/Preferences.h"

namespace sdktest {

using namespace Zorbel::SDK::Ads;

void SdkFixture::SetUp() {
  engine::Settings::Current() = engine::Settings();
  engine::Settings::Current().Set("dataFolder", folder.string());
  engine::Settings::Current().Set("applicationId", "com.woodspin.test");
  engine::Preferences::Open(folder / "preferences.sqlite");
  engine::Log::SetEchoToStderr(false);
  engine::Log::Clear();
  UseScriptedBackend();
  StartEngine();
}

void SdkFixture::StartEngine() {
  driver = std::make_unique<engine::HeadlessDriver>();
  InstallSdk(driver->GetEngine());
  ZorbelHttpSupport::SetFakeServerHook([this](const std::string& path, const std::string& body) { return Answer(path, body); });
  ZorbelCore::InitializeOnLoad();
}

void SdkFixture::NewRun() {
  // Destroyed first, so that the old and new engines never exist together; the assignment in
  // StartEngine alone would build the new one before dropping the old.
  driver.reset();
  StartEngine();
}

void SdkFixture::TearDown() {
  // The engine goes before the preferences it ran with are closed.
  driver.reset();
  engine::Preferences::Close();
  engine::Settings::Current() = engine::Settings();
  engine::Log::SetEchoToStderr(true);
}

void SdkFixture::SetConfig(const std::string& field, nlohmann::json value) {
  engine::Settings::Current().Set("ZorbelConfig." + field, std::move(value));
  ZorbelConfig::Reload();
}

std::optional<std::string> SdkFixture::Answer(const std::string& path, const std::string& body) {
  // Parsing an empty text throws, so a request without a body is recorded as null instead.
  auto parsed = body.empty() ? nlohmann::json() : nlohmann::json::parse(body);
  // Recorded before the route is chosen, so `seen` also holds requests that the offline server
  // answers or that no script knows.
  seen.push_back({path, parsed});
  if (offlineServer) return FakeServer::Instance.GetFakeUrl(path, body);
  auto it = script.find(path);
  if (it == script.end()) return std::nullopt;
  return it->second(parsed);
}

void SdkFixture::UseScriptedBackend() {
  SetConfig("isFakeServer", true);
  offlineServer = false;
}

void SdkFixture::UseOfflineFakeServer() {
  SetConfig("isFakeServer", true);
  offlineServer = true;
}

void SdkFixture::UseUnreachableBackend() {
  // Port 1 on loopback: nothing listens, so the connection is refused at once.
  SetConfig("isFakeServer", false);
  SetConfig("domain", "https://127.0.0.1:1");
}

void SdkFixture::UseBackend(const std::string& origin, const std::filesystem::path& caFile) {
  SetConfig("isFakeServer", false);
  SetConfig("domain", origin);
  SetConfig("caFile", caFile.string());
}

void SdkFixture::LogInScripted(const nlohmann::json& extra) {
  const auto token = JwtUtility::EncodeJwt({{"exp", JwtUtility::UtcNowSeconds() + 3600}}, "test-key");
  nlohmann::json data = {{"accessToken", token}, {"id", "acc"}, {"adsCountdown", nlohmann::json::object()}};
  // Replaces members at the top level only: an `extra` with "adsCountdown" swaps that whole object
  // rather than merging into it.
  data.update(extra);
  ScriptText("/api/v1/user/login", Envelope(data, true, "LOGIN_SUCCESS", ""));
  // Scripts match the whole path, so this one does not answer paths below it such as
  // "/api/v1/user/info".
  Script("/api/v1/user", [](const nlohmann::json&) { return Envelope(nlohmann::json::object()); });
  (void)Await(Zorbel::SDK::Ads::ZorbelSupport::LoginAsync());
}

void SdkFixture::Script(const std::string& path, Reply reply) { script[path] = std::move(reply); }

void SdkFixture::ScriptText(const std::string& path, std::string text) {
  Script(path, [text](const nlohmann::json&) { return std::optional<std::string>(text); });
}

std::vector<Seen> SdkFixture::SeenAt(const std::string& path) const {
  std::vector<Seen> found;
  for (auto& request : seen) {
    if (request.path == path) found.push_back(request);
  }
  return found;
}

std::string Envelope(const nlohmann::json& data, bool isSuccess, const std::string& code, const std::string& message) {
  // The status stays 200 even for a refusal, which shows only in isSuccess and the code.
  return nlohmann::json{{"isSuccess", isSuccess}, {"statusCode", 200}, {"data", data}, {"success", {{"code", code}, {"message", message}}}}
      .dump();
}

std::string Base64(const std::string& text) { return detail::Base64Encode(text); }

}  // namespace sdktest
