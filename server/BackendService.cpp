#include "server/BackendService.h"

namespace woodspin::server {
namespace {

// Settings that cannot serve stop the program before it reaches for the database.
const ServerSettings& Checked(const ServerSettings& settings) {
  CheckServingSettings(settings);
  return settings;
}

}  // namespace

BackendService::BackendService(ServerSettings settings, Clock clock)
    : settings_(std::move(settings)),
      store_(OpenAccountStore(Checked(settings_).database)),
      tokens_(settings_.tokenSecret, settings_.tokenLifetimeSeconds),
      api_(settings_, *store_, tokens_, std::move(clock)) {
  frontEnd_ = std::make_unique<HttpFrontEnd>(settings_, api_);
}

}  // namespace woodspin::server
