#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/App/HeadlessDriver.h"
#include "engine/Tasks/Task.h"
#include "tests/support/TempFolder.h"

namespace sdktest {

// One request as the scripted back-end saw it.
struct Seen {
  std::string path;
  nlohmann::json body;  // null for bodiless requests
};

// A fresh device for every test: its own data folder, stored preferences and
// SDK settings, and a new engine with the SDK's plug-in object (so no log-in
// state). The back-end is either scripted (answers through the offline-server
// hook, one frame later), the real offline server, or unreachable (a closed
// loopback port).
class SdkFixture : public ::testing::Test {
 protected:
  using Reply = std::function<std::optional<std::string>(const nlohmann::json& body)>;

  void SetUp() override;
  void TearDown() override;
  // The program starts again on the same device: a new engine, so a new run of
  // the SDK (no account, no token), with the same settings, store and back-end.
  void NewRun();

  // Scripted back-end: `reply` answers `path`; unknown paths get no text.
  void Script(const std::string& path, Reply reply);
  void ScriptText(const std::string& path, std::string text);
  void UseScriptedBackend();
  void UseOfflineFakeServer();
  void UseUnreachableBackend();
  // The SDK talks HTTPS to a real back-end at `origin`, trusting the CA in `caFile`.
  void UseBackend(const std::string& origin, const std::filesystem::path& caFile);
  // Sets a ZorbelConfig field as the "--set ZorbelConfig.<field>" option would.
  void SetConfig(const std::string& field, nlohmann::json value);
  // Logs in through the scripted back-end with an account object of a few
  // members and `extra`; progress pushes are answered.
  void LogInScripted(const nlohmann::json& extra = nlohmann::json::object());

  // Runs frames until the task ends (at most `maxSeconds` of frame time) and returns its result.
  template <class T>
  T Await(engine::Task<T> task, double maxSeconds = 10.0) {
    EXPECT_TRUE(driver->RunUntil([&] { return task.IsDone(); }, maxSeconds)) << "task still pending";
    return task.Result();
  }

  std::vector<Seen> SeenAt(const std::string& path) const;

  testsupport::TempFolder tempFolder;
  std::filesystem::path folder = tempFolder.Path();
  std::unique_ptr<engine::HeadlessDriver> driver;
  std::vector<Seen> seen;
  std::map<std::string, Reply> script;

 private:
  void StartEngine();
  // The offline-server hook's answer: the offline server's or the script's.
  std::optional<std::string> Answer(const std::string& path, const std::string& body);
  bool offlineServer = false;
};

// A reply envelope with the given data.
std::string Envelope(const nlohmann::json& data, bool isSuccess = true, const std::string& code = "UPDATE_SUCCESS",
                     const std::string& message = "Update success.");
std::string Base64(const std::string& text);

}  // namespace sdktest
