/*
 * Drives one blocking loopback socket by hand. What the server sends passes through ReadSome into
 * received_, from which ReadReply cuts one reply at a time and leaves the rest for the next call.
 * Send and ReadSome set closed_ when the socket fails or ends, and it stays set, so later calls to
 * them give up at once. SendWithoutWaiting and WaitForResetWithoutReading touch neither closed_
 * nor received_.
 */
#include "tests/server/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <thread>

namespace woodspin::server::testing {

using Clock = std::chrono::steady_clock;

RawConnection::RawConnection(int port, int receiveBufferBytes) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // The buffer size must be set before connect, because TCP settles the window scaling during the
  // handshake.
  if (receiveBufferBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty() && !closed_ && fd_ >= 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // could end the whole test program.
    ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) {
      closed_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return bytes.empty() && !closed_;
}

std::size_t RawConnection::SendWithoutWaiting(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  return sent;
}

bool RawConnection::WaitForResetWithoutReading(std::chrono::milliseconds limit) {
  // POLLIN is left out so that unread data does not end the wait. POLLERR and POLLHUP are reported
  // without being asked for; POLLRDHUP has to be requested and also reports an orderly close by
  // the server.
  pollfd wait{fd_, POLLRDHUP, 0};
  if (::poll(&wait, 1, static_cast<int>(limit.count())) <= 0) return false;
  return (wait.revents & (POLLERR | POLLHUP | POLLRDHUP)) != 0;
}

bool RawConnection::ReadSome(std::chrono::milliseconds limit) {
  if (closed_ || fd_ < 0) return false;
  pollfd wait{fd_, POLLIN, 0};
  // A timeout answers true, since the connection is still open; callers keep their own deadline to
  // tell when to stop.
  if (::poll(&wait, 1, static_cast<int>(limit.count())) <= 0) return true;
  char buffer[16384];
  ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
  // Zero is an orderly end and a negative value an error such as a reset; both count as closed.
  if (got <= 0) {
    closed_ = true;
    return false;
  }
  received_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

bool RawConnection::DripUntilClosed(std::string_view bytes, std::chrono::milliseconds gap) {
  while (!bytes.empty()) {
    std::size_t piece = std::min<std::size_t>(4, bytes.size());
    if (!Send(bytes.substr(0, piece))) return true;
    bytes.remove_prefix(piece);
    // The wait between pieces is a poll, so a close shows at once.
    auto until = Clock::now() + gap;
    // ReadSome comes back early when data arrives, so the loop polls again for what is left of the
    // gap.
    while (Clock::now() < until) {
      if (!ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()))) return true;
    }
  }
  return false;
}

bool RawConnection::WaitForClose(std::chrono::milliseconds limit) {
  auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    // The cast drops fractions of a millisecond. The extra one keeps the last poll from getting 0
    // and spinning until the deadline.
    if (!ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()) +
                  std::chrono::milliseconds(1))) {
      return true;
    }
  }
  return closed_;
}

RawReply RawConnection::ReadReply(std::chrono::milliseconds limit) {
  auto until = Clock::now() + limit;
  RawReply reply;
  for (;;) {
    // The search starts afresh after each read, so a head or body split over several reads is
    // parsed only once it is whole. With headEnd at 40 and a Content-Length of 5, a reply needs 49
    // bytes; if 60 have arrived, 11 stay for the next call.
    auto headEnd = received_.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      std::string head = received_.substr(0, headEnd);
      std::map<std::string, std::string> headers;
      std::size_t lineStart = head.find("\r\n");
      while (lineStart != std::string::npos) {
        std::size_t next = head.find("\r\n", lineStart + 2);
        std::string line = head.substr(lineStart + 2, next == std::string::npos ? std::string::npos : next - lineStart - 2);
        auto colon = line.find(':');
        if (colon != std::string::npos) {
          std::string name = line.substr(0, colon);
          for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
        }
        lineStart = next;
      }
      // Without a Content-Length the body counts as empty, and bytes after the head stay in
      // received_.
      std::size_t length = headers.count("content-length") ? std::stoul(headers["content-length"]) : 0;
      if (received_.size() >= headEnd + 4 + length) {
        // In "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 on give
        // 200.
        reply.status = std::stoi(head.substr(head.find(' ') + 1, 3));
        reply.headers = std::move(headers);
        reply.body = received_.substr(headEnd + 4, length);
        received_.erase(0, headEnd + 4 + length);
        return reply;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    // On timeout or close the reply goes back with status 0, and an incomplete one stays in
    // received_.
    if (left.count() <= 0 || !ReadSome(left)) return reply;
  }
}

}  // namespace woodspin::server::testing
