#pragma once
#include <openssl/ssl.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace woodspin::server::testing {

// The resident memory of process `pid` in megabytes (VmRSS of /proc/PID/status), or -1.
double ResidentMegabytes(pid_t pid);

// A TLS client on one raw connection to 127.0.0.1, trusting only the test authority: for requests
// that an HTTP library would not send (conflicting lengths, too many headers) and for readers that
// stop reading.
class RawTlsClient {
 public:
  // `receiveBuffer` > 0 sets the socket's receive buffer before it connects.
  RawTlsClient(int port, const std::filesystem::path& caFile, int receiveBuffer = 0);
  ~RawTlsClient();
  RawTlsClient(const RawTlsClient&) = delete;
  RawTlsClient& operator=(const RawTlsClient&) = delete;

  bool Connected() const { return ssl_ != nullptr; }
  // Writes all of `bytes`; false when the connection failed.
  bool Send(const std::string& bytes);
  // Writes as much of `bytes`, repeated, as the connection takes without waiting `stall` for room.
  // Answers the bytes written.
  std::size_t SendUntilStalled(const std::string& bytes, std::chrono::milliseconds stall);

  struct Reply {
    int status = 0;  // 0: no reply within the limit, or the connection closed first
    std::string head;
    std::string body;
  };
  // Reads one reply (head and Content-Length body) within `limit`.
  Reply Read(std::chrono::milliseconds limit);
  // True when the server closes the connection within `limit`, with nothing more to read.
  bool ClosedWithin(std::chrono::milliseconds limit);

 private:
  // Reads more into `pending_`; false on close or when `deadline` passes.
  bool Fill(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string pending_;
};

// Connections held open against a server on 127.0.0.1 to see how it treats them, with a thread
// of their own that drips the slow ones and notes when the server closes each:
// - Silent: plain TCP that never sends a byte (the TLS handshake never starts);
// - Idle: TLS, one keep-alive request answered, then nothing;
// - Drip: TLS, then (from StartDripping) a request head that never ends, one byte every `dripInterval`.
class HeldConnections {
 public:
  enum class Kind { Silent, Idle, Drip };
  HeldConnections(int port, const std::filesystem::path& caFile,
                  std::chrono::milliseconds dripInterval = std::chrono::milliseconds(250));
  ~HeldConnections();

  // Opens `count` connections of `kind`, TLS ones on several threads, giving up after `limit`;
  // answers how many opened.
  int Open(Kind kind, int count, std::chrono::seconds limit = std::chrono::seconds(60));
  // Drip connections send nothing until this; each one's head starts with its first byte.
  void StartDripping() { dripping_ = true; }
  // Connections of `kind` the server has not closed.
  int StillOpen(Kind kind) const;
  // Waits until the server closed every connection of `kind`, or `limit` passes. Answers, for each,
  // the seconds from its start (connected for Silent, reply read for Idle, first byte for Drip)
  // to its close; -1 for one still open.
  std::vector<double> WaitForCloses(Kind kind, std::chrono::seconds limit);

 private:
  struct Connection;
  std::unique_ptr<Connection> OpenOne(Kind kind, std::chrono::steady_clock::time_point deadline);
  void Watch();

  int port_;
  std::chrono::milliseconds dripInterval_;
  SSL_CTX* context_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> dripping_{false};
  std::thread watcher_;
};

}  // namespace woodspin::server::testing
