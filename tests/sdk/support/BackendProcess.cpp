#include "tests/sdk/support/BackendProcess.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace sdktest {

BackendProcess::BackendProcess(std::filesystem::path folder, std::string applicationId, nlohmann::json application)
    : folder_(std::move(folder)), applicationId_(std::move(applicationId)) {
  std::filesystem::create_directories(folder_);
  auto at = [&](const char* name) { return (folder_ / name).string(); };
  pki_ = testsupport::MakeTestPki(folder_, "backend");

  nlohmann::json settings = {
      {"listen", {{"host", "127.0.0.1"}, {"port", 0}}},
      {"tls", {{"certificate", pki_.certFile.string()}, {"key", pki_.keyFile.string()}}},
      {"database", at("accounts.db")},
      {"token", {{"secret", "end-to-end-test-token-secret-0123456789"}, {"lifetimeSeconds", 3600}}},
      {"log", {{"requests", true}}},
      {"applications",
       {{"game",
         {{"gamePackageId", applicationId_},
          {"gameId", 7},
          {"gameConfig", {{"rate", 2}}},
          {"adMob", {{"bannerId", "test-banner"}, {"minimumAdCountdown", 30}}},
          {"tapJoy", {{"key", kTapjoyKey}}},
          {"fyber", {{"appId", kFyberAppId}}},
          {"offerWallCallbackSecret", kOfferWallSecret},
          {"cooldownSeconds", {{"gameplayCD", 60}}}}}}}};
  if (application.is_object()) {
    application["gamePackageId"] = applicationId_;
    settings["applications"] = {{"game", application}};
  }
  std::ofstream(folder_ / "settings.json") << settings.dump(2);
}

BackendProcess::~BackendProcess() = default;

std::string BackendProcess::ProgramProblem() {
  const std::string program = WOODSPIN_SERVER_BINARY;
  if (program.empty()) return "the back-end program is not part of this build; build woodspin-server or set WOODSPIN_SERVER_BINARY";
  if (!std::filesystem::is_regular_file(program)) return "the back-end program " + program + " does not exist";
  return "";
}

void BackendProcess::Start() {
  if (Running()) return;
  ++starts_;
  auto process = std::make_unique<testsupport::ChildProcess>(
      std::vector<std::string>{WOODSPIN_SERVER_BINARY, "--settings", (folder_ / "settings.json").string()}, LogFile());
  // The program names its port once it listens; a start that fails ends the program with `process`.
  static const std::regex serving(R"(serving HTTPS on 127\.0\.0\.1:(\d+))");
  port_ = std::stoi(process->WaitForLog(serving, std::chrono::seconds(10)));
  process_ = std::move(process);
}

void BackendProcess::Stop() { process_.reset(); }

std::string BackendProcess::Operator(const std::vector<std::string>& words) const {
  auto output = folder_ / "operator.log";
  std::vector<std::string> args = {WOODSPIN_SERVER_BINARY};
  args.insert(args.end(), words.begin(), words.end());
  args.push_back("--settings");
  args.push_back((folder_ / "settings.json").string());
  std::filesystem::remove(output);
  testsupport::ChildProcess command(args, output);
  if (command.Wait() != 0) throw std::runtime_error("operator command failed: " + command.Log());
  return command.Log();
}

nlohmann::json BackendProcess::Request(const std::string& method, const std::string& path, const std::string& token,
                                       const std::string& body) const {
  httplib::SSLClient client("127.0.0.1", port_);
  client.set_ca_cert_path(CaFile().c_str());
  client.enable_server_certificate_verification(true);
  httplib::Headers headers = {{"Authorization", "Bearer " + token}};
  auto reply = method == "GET" ? client.Get(path, headers) : client.Put(path, headers, body, "application/json");
  if (!reply) throw std::runtime_error("request to the back-end failed");
  return nlohmann::json::parse(reply->body);
}

}  // namespace sdktest
