#pragma once
#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace woodspin::server::testing {

// One reply as read off the wire.
struct RawReply {
  int status = 0;  // 0: no complete reply arrived
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

// A plain TCP connection to 127.0.0.1 that sends bytes exactly as given, to see what the server
// makes of heads and bodies no HTTP library would send. Waits are bounded polls on the socket.
class RawConnection {
 public:
  // `receiveBufferBytes` above 0 makes the kernel's receive window small, so that a client that
  // does not read soon stops the server's writes.
  explicit RawConnection(int port, int receiveBufferBytes = 0);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes);
  // Sends `bytes` a few at a time with `gap` between, until all are sent or the server closes;
  // answers true when it closed first.
  bool DripUntilClosed(std::string_view bytes, std::chrono::milliseconds gap);
  // Sends as much of `bytes` as the kernel takes without waiting; answers how much that was.
  std::size_t SendWithoutWaiting(std::string_view bytes);
  // Waits, reading nothing, until the server resets the connection (answers true) or `limit` passes.
  bool WaitForResetWithoutReading(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // The next reply, waiting at most `limit` for it.
  RawReply ReadReply(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Reads until the server closes (answers true) or `limit` passes (false); what arrived is kept in Received().
  bool WaitForClose(std::chrono::milliseconds limit = std::chrono::seconds(5));
  const std::string& Received() const { return received_; }

 private:
  // Reads what arrives within `limit`; false when the server has closed.
  bool ReadSome(std::chrono::milliseconds limit);

  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

}  // namespace woodspin::server::testing
