#include "tests/sdk/support/LoopbackServer.h"

#include <stdexcept>

namespace testsupport {

LoopbackServer::LoopbackServer(const TestPki& pki) : server_(pki.certFile.c_str(), pki.keyFile.c_str()) {
  if (!server_.is_valid()) throw std::runtime_error("loopback server: certificate or key not usable");
  // Replies are written in pieces; without this, delayed acknowledgements stall each one.
  server_.set_tcp_nodelay(true);
}

LoopbackServer::~LoopbackServer() {
  Release();
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackServer::Start() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
  // Bound and listening already, so clients may connect before the accept loop runs.
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is lost on a server whose accept loop has not begun, so begin it first.
  while (!server_.is_running()) std::this_thread::yield();
}

void LoopbackServer::Hold() {
  std::unique_lock lock(mutex_);
  released_.wait(lock, [this] { return releasedFlag_; });
}

void LoopbackServer::Release() {
  {
    std::lock_guard lock(mutex_);
    releasedFlag_ = true;
  }
  released_.notify_all();
}

std::vector<SeenRequest> LoopbackServer::Seen() {
  std::lock_guard lock(mutex_);
  return seen_;
}

void LoopbackServer::Record(const httplib::Request& request) {
  SeenRequest seen{request.method, request.path, request.body, request.get_header_value("Authorization"),
                   request.get_header_value("Content-Type"), request.has_header("Content-Length")};
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(seen));
}

}  // namespace testsupport
