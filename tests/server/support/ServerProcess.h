#pragma once
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestPki.h"

namespace woodspin::server::testing {

// TestSettings for the real program: this certificate, this "database" setting, a free port.
nlohmann::json ProcessSettings(const testsupport::TestPki& certificates, const nlohmann::json& database);

// The real back-end program, started with `settings` from `folder` and serving once constructed.
// Its log is folder/NAME.log. A `launcher` such as {"taskset", "-c", "0,1"} goes before the program.
class ServerProcess {
 public:
  ServerProcess(const nlohmann::json& settings, const std::filesystem::path& folder, const std::string& name,
                const std::vector<std::string>& launcher = {});

  int Port() const { return port_; }
  pid_t Pid() const { return process_->Pid(); }
  // A keep-alive client that trusts only the test authority in `caFile`.
  std::unique_ptr<httplib::SSLClient> Client(const std::filesystem::path& caFile) const;
  // kill -9: no chance to finish anything.
  void KillHard();
  std::string Log() const { return process_->Log(); }

 private:
  std::unique_ptr<testsupport::ChildProcess> process_;
  int port_ = 0;
};

// The path of the woodspin-server program of this build.
std::string ServerProgram();

}  // namespace woodspin::server::testing
