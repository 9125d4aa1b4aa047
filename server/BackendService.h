#pragma once
#include <memory>

#include "server/AccessToken.h"
#include "server/AccountStore.h"
#include "server/BackendApi.h"
#include "server/HttpFrontEnd.h"
#include "server/ServerSettings.h"

namespace woodspin::server {

// The whole back-end in one object: account store, tokens, paths and the HTTPS front end.
// The program runs one; tests and benchmarks start their own on a free loopback port.
class BackendService {
 public:
  // Opens the account store and loads the certificate; throws SettingsError or DatabaseError.
  explicit BackendService(ServerSettings settings, Clock clock = SystemClock);

  int Bind() { return frontEnd_->Bind(); }
  void Run() { frontEnd_->Run(); }
  void Stop() { frontEnd_->Stop(); }
  bool IsRunning() const { return frontEnd_->IsRunning(); }

  AccountStore& Store() { return *store_; }
  const ServerSettings& Settings() const { return settings_; }

 private:
  ServerSettings settings_;
  std::unique_ptr<AccountStore> store_;
  AccessToken tokens_;
  BackendApi api_;
  std::unique_ptr<HttpFrontEnd> frontEnd_;
};

}  // namespace woodspin::server
