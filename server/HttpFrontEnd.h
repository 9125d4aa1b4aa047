#pragma once
#include <cstdint>
#include <memory>

#include "server/BackendApi.h"
#include "server/ServerSettings.h"

namespace woodspin::server {

// Serves a BackendApi over HTTPS (or plain HTTP on loopback when the settings ask for it).
// Event-driven: a fixed set of I/O threads serves every open connection, and the requests'
// database work runs on a pool of workers, so an open connection costs memory, not a thread.
// Every phase of a connection has a deadline and every head a size limit (the `limits.*` settings).
class HttpFrontEnd {
 public:
  // Loads the certificate and key; throws SettingsError when they cannot be used.
  HttpFrontEnd(const ServerSettings& settings, const BackendApi& api);
  ~HttpFrontEnd();

  // Listens on the settings' host and port (0: any free port) and answers the port. Connections
  // made from now on wait in the queue until Run accepts them. Throws when the port is taken.
  int Bind();
  // Accepts and answers until a Stop has finished; call once, after Bind.
  void Run();
  // Stops accepting, closes idle connections, lets the requests under way finish within
  // `limits.stopSeconds` and then closes the rest; Run returns once all are closed.
  // Safe from any thread, more than once.
  void Stop();
  bool IsRunning() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Raises this process's soft limit on open files to its hard limit and answers the limit in force.
std::uint64_t RaiseOpenFilesLimit();

}  // namespace woodspin::server
