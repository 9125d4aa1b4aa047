#include "tests/sdk/support/BackendProcess.h"

#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace sdktest {

namespace {
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("command failed: " + command);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}
}  // namespace

BackendProcess::BackendProcess(std::filesystem::path folder, std::string applicationId, nlohmann::json application)
    : folder_(std::move(folder)), applicationId_(std::move(applicationId)) {
  std::filesystem::create_directories(folder_);
  auto at = [&](const char* name) { return (folder_ / name).string(); };
  // A CA of this run and a certificate for 127.0.0.1 that it signs.
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=Test CA' -keyout " +
      at("ca-key.pem") + " -out " + at("ca.pem") + " 2>/dev/null");
  Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj '/CN=localhost' -keyout " + at("server-key.pem") +
      " -out " + at("server.csr") + " 2>/dev/null");
  std::ofstream(folder_ / "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                                           "extendedKeyUsage=serverAuth\n";
  Run("openssl x509 -req -in " + at("server.csr") + " -CA " + at("ca.pem") + " -CAkey " + at("ca-key.pem") +
      " -CAcreateserial -days 2 -extfile " + at("server.ext") + " -out " + at("server.pem") + " 2>/dev/null");

  nlohmann::json settings = {
      {"listen", {{"host", "127.0.0.1"}, {"port", 0}}},
      {"tls", {{"certificate", at("server.pem")}, {"key", at("server-key.pem")}}},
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

BackendProcess::~BackendProcess() { Stop(); }

std::string BackendProcess::ProgramProblem() {
  const std::string program = WOODSPIN_SERVER_BINARY;
  if (program.empty()) return "the back-end program is not part of this build; build woodspin-server or set WOODSPIN_SERVER_BINARY";
  if (!std::filesystem::is_regular_file(program)) return "the back-end program " + program + " does not exist";
  return "";
}

void BackendProcess::Start() {
  if (Running()) return;
  ++starts_;
  auto log = LogFile();
  pid_ = Spawn({WOODSPIN_SERVER_BINARY, "--settings", (folder_ / "settings.json").string()}, log);
  // The program names its port once it listens; this waits for the child process, not for game time.
  static const std::regex serving(R"(serving HTTPS on 127\.0\.0\.1:(\d+))");
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::smatch match;
    auto text = ReadFile(log);
    if (std::regex_search(text, match, serving)) {
      port_ = std::stoi(match[1]);
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the back-end stopped at start:\n" + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Stop();
  throw std::runtime_error("the back-end did not start:\n" + ReadFile(log));
}

void BackendProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string BackendProcess::Operator(const std::vector<std::string>& words) const {
  auto output = folder_ / "operator.log";
  std::vector<std::string> args = {WOODSPIN_SERVER_BINARY};
  args.insert(args.end(), words.begin(), words.end());
  args.push_back("--settings");
  args.push_back((folder_ / "settings.json").string());
  std::filesystem::remove(output);
  pid_t pid = Spawn(args, output);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("operator command failed: " + ReadFile(output));
  return ReadFile(output);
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
