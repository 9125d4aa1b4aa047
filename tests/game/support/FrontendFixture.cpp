/*
 * Runs the game's frontend against a back-end that replies in process. The fake-server hook hands
 * the SDK's requests to Answer, which logs them, applies any override for the path, serves the
 * account paths from serverMoney and serverCoin, and leaves other paths to FakeServer. SetUp
 * builds the probe before SetOnline uses it, then installs the scripted network and hook. Restart
 * replaces the driver while the account, the overrides and the request log carry on, as a real
 * back-end's would.
 */
#include "tests/game/support/FrontendFixture.h"

#include "engine/Core/Log.h"
#include "engine/Core/Settings.h"
#include "engine/Scene/Templates.h"
#include "engine/Storage/Preferences.h"
#include "game/frontend/toasts/ToastHelper.h"
#include "sdk/Modules/FakeServer.h"
#include "sdk/Modules/ZorbelConfig.h"
#include "sdk/Modules/ZorbelSupport.h"
#include "sdk/Networld/ZorbelHttpSupport.h"
#include "tests/sdk/support/LoopbackServer.h"
#include "tests/support/TestPki.h"

namespace game::testing {

using namespace Zorbel::SDK::Ads;
using nlohmann::json;

namespace {

// A refusal also carries statusCode 200, so only isSuccess and the code tell it from a success.
std::string Envelope(const json& data, bool isSuccess, const std::string& code) {
  return json{{"isSuccess", isSuccess}, {"statusCode", 200}, {"data", data}, {"success", {{"code", code}, {"message", code}}}}
      .dump();
}

// The reload follows the write because the SDK reads its settings through ZorbelConfig, not from
// Settings directly.
void SetConfig(const std::string& field, json value) {
  engine::Settings::Current().Set("ZorbelConfig." + field, std::move(value));
  ZorbelConfig::Reload();
}

}  // namespace

LoopbackProbe::LoopbackProbe() : LoopbackProbe(testsupport::SharedTestPki("probe")) {}

LoopbackProbe::LoopbackProbe(const testsupport::TestPki& pki)
    : server_(std::make_unique<testsupport::LoopbackServer>(pki)), caFile_(pki.caFile.string()) {
  server_->Http().Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server_->Start();
}

// Defined here, where LoopbackServer is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
LoopbackProbe::~LoopbackProbe() = default;

void LoopbackProbe::Use() const {
  SetConfig("caFile", caFile_);
  SetConfig("probeUrl", server_->Origin() + "/");
}

FrontendTest::FrontendTest() = default;
FrontendTest::~FrontendTest() = default;

void FrontendTest::SetUp() {
  GameTest::SetUp();
  // A fatal assertion in the base only returns from the base's SetUp, so it has to be checked for
  // here.
  if (HasFatalFailure()) return;
  engine::Settings::Current().Set("applicationId", ApplicationId);
  probe_ = std::make_unique<LoopbackProbe>();
  SetOnline(true);
  SetConfig("isFakeServer", true);
  UseScriptedBackend();
}

void FrontendTest::TearDown() {
  GameTest::TearDown();
  // The probe goes after the base's tear-down, so its address still answers while that runs.
  probe_.reset();
  engine::Log::SetEchoToStderr(true);
}

void FrontendTest::UseScriptedBackend() {
  // The start-up's banner belongs to the network the scripted one replaces.
  if (&ZorbelSupport::Ads() != &ads) ZorbelSupport::HideBanner();
  ZorbelSupport::SetAds(&ads);
  ZorbelSupport::Initialise();
  ZorbelHttpSupport::SetFakeServerHook(
      [this](const std::string& path, const std::string& body) { return Answer(path, body); });
}

void FrontendTest::Restart(Exit exit) {
  auto file = device_->Folder() / "preferences.sqlite3";
  if (exit == Exit::Kill) {
    // What a kill leaves: the database and its write-ahead log as they are on disk now.
    auto killed = device_->Folder() / "preferences-killed.sqlite3";
    for (auto suffix : {"", "-wal", "-shm"}) {
      // copy_file fails on an existing target, so the copy of an earlier kill is removed first.
      // SQLite finds the log by name, so each side file keeps its suffix:
      // preferences-killed.sqlite3-wal beside preferences-killed.sqlite3.
      std::error_code ignored;
      std::filesystem::remove(killed.string() + suffix, ignored);
      if (std::filesystem::exists(file.string() + suffix)) std::filesystem::copy_file(file.string() + suffix, killed.string() + suffix);
    }
    // The next run opens the copy, so anything the old engine still writes while it is destroyed
    // stays in the first file and is not seen.
    file = killed;
  } else {
    // One more finished frame commits what is pending before the engine goes.
    driver_->Step();
  }
  // The device's clock outlives the program; the game's hold on it goes with the engine.
  auto deviceClock = GameManager::clock.Value();
  driver_.reset();
  engine::Preferences::Open(file);
  driver_ = std::make_unique<engine::HeadlessDriver>();
  driver_->GetEngine().AddSystem<engine::AudioSystem>();
  InstallGame(driver_->GetEngine());
  GameManager::clock = std::move(deviceClock);
  AddSpritesOfArtSizes();
  UseScriptedBackend();
  ASSERT_TRUE(StartShell(*driver_));
}

void FrontendTest::SetOnline(bool online) {
  // Port 1 on loopback refuses at once.
  if (online) {
    probe_->Use();
  } else {
    SetConfig("probeUrl", "https://127.0.0.1:1/");
  }
}

void FrontendTest::SetBackendReachable(bool reachable) {
  // Unreachable means real requests to a closed port. Turning the fake server on again is enough
  // to undo it, so the domain is left as it is.
  SetConfig("isFakeServer", reachable);
  if (!reachable) SetConfig("domain", "https://127.0.0.1:1");
}

json FrontendTest::Account() const {
  json account = {{"id", "account-1"}, {"gamePackageId", ApplicationId}, {"coin", serverCoin},
                  {"money", serverMoney}, {"adsCountdown", json::object()}};
  // Extras are merged last and win over the fields above: an extra "coin" of 5 hides serverCoin in
  // the reply.
  account.update(accountExtra);
  return account;
}

void FrontendTest::LogIn(const json& account) {
  // Extras add up over several log-ins; a later call replaces only the members it names.
  accountExtra.update(account);
  auto result = Await(ZorbelSupport::LoginAsync());
  ASSERT_TRUE(result.isSuccess) << result.ToString();
}

void FrontendTest::Refuse(const std::string& path, const std::string& code) {
  overrides_[path] = Envelope(nullptr, false, code);
}

// An entry holding nullopt means no reply, which differs from having no entry, where the normal
// answer applies.
void FrontendTest::Unreachable(const std::string& path) { overrides_[path] = std::nullopt; }

std::optional<std::string> FrontendTest::Answer(const std::string& path, const std::string& body) {
  json parsed = body.empty() ? json() : json::parse(body);
  // Logged before the overrides are looked up, so SeenAt also reports requests that were refused
  // or got no reply.
  seen_.emplace_back(path, parsed);
  if (auto it = overrides_.find(path); it != overrides_.end()) return it->second;
  if (path == "/api/v1/user/login") {
    json data = Account();
    data["accessToken"] = FakeServer::AccessToken();
    return Envelope(data, true, "LOGIN_SUCCESS");
  }
  if (path == "/api/v1/user/info") return Envelope(Account(), true, "SUCCESS");
  if (path == "/api/v1/user") {
    // Coins arrive as a new total, while money below arrives as a change. A body without "coin"
    // keeps the old total.
    serverCoin = parsed.value("coin", serverCoin);
    return Envelope(json::object(), true, "UPDATE_SUCCESS");
  }
  if (path == "/api/v1/user/money") {
    // A request without a body reads the balance; one with a body changes it.
    if (parsed.is_null()) return Envelope(serverMoney, true, "SUCCESS");
    const int change = parsed.value("money", 0);
    if (change > 0) return Envelope(nullptr, false, "MONEY_ADD_FORBIDDEN");
    // With serverMoney at 100, a change of -30 leaves 70, while -130 is refused and the balance
    // stays at 100.
    if (serverMoney + change < 0) return Envelope(nullptr, false, "NOT_ENOUGH_MONEY");
    serverMoney += change;
    return Envelope(json{{"money", serverMoney}}, true, "UPDATE_SUCCESS");
  }
  // The offline server answers the rest (analytics, win and lose, rewards).
  return FakeServer::Instance.GetFakeUrl(path, body);
}

std::vector<json> FrontendTest::SeenAt(const std::string& path) const {
  std::vector<json> found;
  for (auto& [p, body] : seen_) {
    if (p == path) found.push_back(body);
  }
  return found;
}

bool FrontendTest::WaitMessageComesDown(double maxSeconds) {
  // The first step lets the message come up; without it the condition could hold before anything
  // was shown.
  driver_->Step();
  return driver_->RunUntil([] { return !ToastHelper::IsMessageStoppingGameShown(); }, maxSeconds);
}

bool FrontendTest::TakeLostConnection() {
  auto* shell = GeneralFunction::intance.Get();
  auto* popup = shell ? shell->GetPopup("LostConnectionUI") : nullptr;
  if (!popup || !popup->isShow()) return false;
  shell->HidePopup("LostConnectionUI");
  // Lets the closing fade finish, so that the next check does not find the popup still open.
  driver_->RunFor(0.6);
  return true;
}

}  // namespace game::testing
