#pragma once
#include <memory>
#include <string>

#include "server/BackendApi.h"
#include "server/ServerSettings.h"

namespace httplib {
class Server;
}

namespace woodspin::server {

// Serves a BackendApi over HTTPS (or plain HTTP on loopback when the settings ask for it)
// with cpp-httplib: keep-alive, the body limit, and one log line per refused request.
class HttpFrontEnd {
 public:
  // Loads the certificate and key; throws SettingsError when they cannot be used.
  HttpFrontEnd(const ServerSettings& settings, const BackendApi& api);
  ~HttpFrontEnd();

  // Listens on the settings' host and port (0: any free port) and answers the port. Connections
  // made from now on wait in the queue until Run accepts them. Throws when the port is taken.
  int Bind();
  // Accepts and answers until Stop; call after Bind.
  void Run();
  void Stop();
  bool IsRunning() const;

 private:
  class Handlers;
  const ServerSettings& settings_;
  std::unique_ptr<Handlers> handlers_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace woodspin::server
