#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestPki.h"

namespace sdktest {

// The game's keys on the two offer walls, and the secret their callbacks are signed with.
inline constexpr const char* kTapjoyKey = "e2e-tapjoy-key";
inline constexpr const char* kFyberAppId = "e2e-fyber-app";
inline constexpr const char* kOfferWallSecret = "e2e-offer-wall-secret-0123456789";

// The real back-end program on 127.0.0.1 with a free port, serving HTTPS with a
// CA and certificate made for this run, and its own database in `folder`.
// Stop and Start again keep the database (a back-end that went down and came back).
class BackendProcess {
 public:
  // `application` replaces the small default game block (its "gamePackageId" becomes `applicationId`).
  BackendProcess(std::filesystem::path folder, std::string applicationId, nlohmann::json application = nullptr);
  ~BackendProcess();
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  // Why the program cannot be started, or empty. A missing program is a broken
  // build: tests assert on this rather than skip.
  static std::string ProgramProblem();

  void Start();
  void Stop();
  bool Running() const { return process_ && process_->Running(); }
  std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
  // The CA of this run and the certificate it signed for the back-end.
  const testsupport::TestPki& Pki() const { return pki_; }
  std::filesystem::path CaFile() const { return pki_.caFile; }
  // The log of the latest start (one line per request).
  std::filesystem::path LogFile() const { return folder_ / ("server-" + std::to_string(starts_) + ".log"); }

  // An operator command on the database, e.g. {"accounts", "set-money", id, "50"}; answers its output.
  std::string Operator(const std::vector<std::string>& words) const;
  // One request straight to the back-end with `token`; answers the reply envelope.
  nlohmann::json Request(const std::string& method, const std::string& path, const std::string& token,
                         const std::string& body = "") const;

 private:
  std::filesystem::path folder_;
  std::string applicationId_;
  testsupport::TestPki pki_;
  std::unique_ptr<testsupport::ChildProcess> process_;
  int port_ = 0;
  int starts_ = 0;
};

}  // namespace sdktest
