#include "server/BackendService.h"

namespace woodspin::server {

BackendService::BackendService(ServerSettings settings, Clock clock)
    : settings_(std::move(settings)),
      store_(OpenAccountStore(settings_.database)),
      tokens_(settings_.tokenSecret, settings_.tokenLifetimeSeconds),
      api_(settings_, *store_, tokens_, std::move(clock)) {
  CheckServingSettings(settings_);
  frontEnd_ = std::make_unique<HttpFrontEnd>(settings_, api_);
}

}  // namespace woodspin::server
