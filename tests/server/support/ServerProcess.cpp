/*
 * Runs the real server as a child process: the settings go to a JSON file, the program is started
 * on it, and the constructor returns only when the log shows the port it serves on. Clients are
 * then made for that port, and the log and the process stay reachable through process_.
 */
#include "tests/server/support/ServerProcess.h"

#include <csignal>

#include <fstream>

#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {

std::string ServerProgram() { return WOODSPIN_SERVER_BINARY; }

nlohmann::json ProcessSettings(const testsupport::TestPki& certificates, const nlohmann::json& database) {
  nlohmann::json settings = TestSettings();
  settings["tls"] = {{"certificate", certificates.certFile.string()}, {"key", certificates.keyFile.string()}};
  settings["database"] = database;
  return settings;
}

ServerProcess::ServerProcess(const nlohmann::json& settings, const std::filesystem::path& folder,
                             const std::string& name, const std::vector<std::string>& launcher) {
  // Clients of a program the test kills write to closed connections; that must fail the request only.
  std::signal(SIGPIPE, SIG_IGN);
  auto file = folder / (name + ".json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream(file) << settings.dump(2);
  std::vector<std::string> args = launcher;
  args.insert(args.end(), {ServerProgram(), "--settings", file.string()});
  process_ = std::make_unique<testsupport::ChildProcess>(args, folder / (name + ".log"));
  // With port 0 in the settings the system picks the port, so the log is where the test learns it.
  // WaitForLog throws if the program ends first.
  port_ = std::stoi(process_->WaitForLog(std::regex(R"(serving HTTPS on 127\.0\.0\.1:(\d+))")));
}

std::unique_ptr<httplib::SSLClient> ServerProcess::Client(const std::filesystem::path& caFile) const {
  return LoopbackClient(port_, caFile);
}

// Signal also waits for the process to end, so it is gone when this returns.
void ServerProcess::KillHard() { process_->Signal(SIGKILL); }

}  // namespace woodspin::server::testing
