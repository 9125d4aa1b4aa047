#pragma once
#include <memory>

namespace woodspin::server {

// A pooled connection lent to one thread; handed back to its pool (`Pool::Release`) when the
// lease ends.
template <class Pool, class Connection>
class ConnectionLease {
 public:
  ConnectionLease(Pool& pool, std::unique_ptr<Connection> connection) : pool_(pool), connection_(std::move(connection)) {}
  ConnectionLease(ConnectionLease&&) = default;
  ConnectionLease(const ConnectionLease&) = delete;
  ConnectionLease& operator=(const ConnectionLease&) = delete;
  ~ConnectionLease() {
    if (connection_) pool_.Release(std::move(connection_));
  }
  Connection& operator*() { return *connection_; }
  Connection* operator->() { return connection_.get(); }

 private:
  Pool& pool_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace woodspin::server
