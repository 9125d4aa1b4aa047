#pragma once
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestPki.h"

namespace testsupport {

// What the server saw of one request.
struct SeenRequest {
  std::string method;
  std::string path;
  std::string body;
  std::string authorization;
  std::string contentType;
  bool hasContentLength = false;
};

// An HTTPS server on 127.0.0.1 and a free port, run on its own thread. Add
// handlers through Http() before Start(). Handlers may Hold() until Release().
class LoopbackServer {
 public:
  explicit LoopbackServer(const TestPki& pki);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::SSLServer& Http() { return server_; }
  void Start();
  int Port() const { return port_; }
  std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

  // Called from a handler: blocks its server thread until Release() or the server stops.
  void Hold();
  void Release();

  // Every request any handler saw, in arrival order.
  std::vector<SeenRequest> Seen();
  void Record(const httplib::Request& request);

 private:
  httplib::SSLServer server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool releasedFlag_ = false;
  std::vector<SeenRequest> seen_;
};

}  // namespace testsupport
