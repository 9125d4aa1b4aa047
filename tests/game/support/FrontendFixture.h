#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/frontend/GeneralFunction.h"
#include "game/frontend/popups/UIBase.h"
#include "tests/game/GameFixture.h"
#include "tests/game/support/ScriptedAds.h"

namespace testsupport {
class LoopbackServer;
struct TestPki;
}

namespace game::testing {

// The connectivity probe's address on loopback: answers while it lives.
class LoopbackProbe {
 public:
  // Served with certificates of its own, or with `pki` (a back-end's, whose authority the SDK trusts already).
  LoopbackProbe();
  explicit LoopbackProbe(const testsupport::TestPki& pki);
  ~LoopbackProbe();
  // Points the SDK's probe at it, with its authority trusted.
  void Use() const;

 private:
  std::unique_ptr<testsupport::LoopbackServer> server_;
  std::string caFile_;
};

// The started game against a small scripted back-end (an account with money
// and coins, answered on the device), a scripted ad network and a
// connectivity probe on loopback that the test may take down.
class FrontendTest : public GameTest {
 public:
  FrontendTest();
  ~FrontendTest() override;
  void SetUp() override;
  void TearDown() override;

  // The program ends and starts again on the same device: a clean exit, or a
  // kill that leaves on disk only what the last finished frame committed.
  enum class Exit { Clean, Kill };
  void Restart(Exit exit);

  // Logs the device in to the scripted back-end (the account is reloaded in
  // place); `account` adds members to the account object.
  void LogIn(const nlohmann::json& account = nlohmann::json::object());
  // The probe answers, or the connection is refused.
  void SetOnline(bool online);
  // The back-end answers, or its port refuses every connection.
  void SetBackendReachable(bool reachable);
  // The back-end's answer to one path: a refusal envelope, or no reply text.
  void Refuse(const std::string& path, const std::string& code);
  void Unreachable(const std::string& path);
  void Restore(const std::string& path) { overrides_.erase(path); }

  // Requests the back-end saw at `path`, with their bodies (null for none).
  std::vector<nlohmann::json> SeenAt(const std::string& path) const;
  // Runs until "Please Wait!" has been shown and taken down again (the probe takes real time).
  bool WaitMessageComesDown(double maxSeconds = 10.0);
  // Whether the lost-connection popup is open; it is closed again for the next check.
  bool TakeLostConnection();

  // A popup of the shell by id, and the same opened with its fade finished.
  template <class T>
  T& Popup(const std::string& id) {
    return *dynamic_cast<T*>(GeneralFunction::intance->GetPopup(id));
  }
  template <class T>
  T& OpenPopup(const std::string& id) {
    GeneralFunction::intance->ShowPopup(id);
    driver_->RunFor(0.6);
    return Popup<T>(id);
  }
  // The shell's currency bar.
  engine::Entity& CurrencyBar() { return *GeneralFunction::intance->currencyUI; }

  // The back-end's account.
  int serverMoney = 0;
  int serverCoin = 0;
  nlohmann::json accountExtra = nlohmann::json::object();
  ScriptedAds ads;
  static constexpr const char* ApplicationId = "com.woodspin.test";

 private:
  void UseScriptedBackend();
  std::optional<std::string> Answer(const std::string& path, const std::string& body);
  nlohmann::json Account() const;
  std::unique_ptr<LoopbackProbe> probe_;
  std::map<std::string, std::optional<std::string>> overrides_;
  std::vector<std::pair<std::string, nlohmann::json>> seen_;
};

}  // namespace game::testing
