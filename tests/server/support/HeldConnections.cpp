#include "tests/server/support/HeldConnections.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace woodspin::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

SSL_CTX* ClientContext(const std::filesystem::path& caFile) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  // Thousands of held connections: no read and write buffers kept while idle.
  SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE);
  return context;
}

// A connected non-blocking TCP socket to 127.0.0.1:port, or -1.
int ConnectLoopback(int port, int receiveBuffer = 0) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Waits until `fd` is ready for what OpenSSL asked (`result` of the last call), or the deadline.
// False when the call failed for good or the time is up.
bool WaitFor(SSL* ssl, int fd, int result, Clock::time_point deadline) {
  int error = SSL_get_error(ssl, result);
  short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
  if (!events) return false;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, static_cast<int>(left)) > 0;
}

// A TLS session on `fd` after its handshake, or null.
SSL* Handshake(SSL_CTX* context, int fd, Clock::time_point deadline) {
  SSL* ssl = SSL_new(context);
  SSL_set_fd(ssl, fd);
  for (;;) {
    int result = SSL_connect(ssl);
    if (result == 1) return ssl;
    if (!WaitFor(ssl, fd, result, deadline)) {
      ERR_clear_error();
      SSL_free(ssl);
      return nullptr;
    }
  }
}

bool WriteAll(SSL* ssl, int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    int written = SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size()));
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (!WaitFor(ssl, fd, written, deadline)) {
      ERR_clear_error();
      return false;
    }
  }
  return true;
}

// Reads what is there without waiting: false once the peer closed or the connection failed.
bool Drain(SSL* ssl, std::string* into = nullptr) {
  char buffer[4096];
  for (;;) {
    int got = SSL_read(ssl, buffer, sizeof buffer);
    if (got > 0) {
      if (into) into->append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    int error = SSL_get_error(ssl, got);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
  }
}

// A whole reply at the front of `text`: its length, or 0 while incomplete.
std::size_t ReplyLength(const std::string& text, int* status) {
  std::size_t headEnd = text.find("\r\n\r\n");
  if (headEnd == std::string::npos) return 0;
  std::size_t length = 0;
  std::istringstream head(text.substr(0, headEnd));
  std::string line;
  std::getline(head, line);
  if (line.size() > 12) *status = std::atoi(line.c_str() + 9);
  while (std::getline(head, line)) {
    std::string lower;
    for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.starts_with("content-length:")) length = std::stoul(lower.substr(15));
  }
  return text.size() >= headEnd + 4 + length ? headEnd + 4 + length : 0;
}

}  // namespace

double ResidentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;  // given in kB
  }
  return -1;
}

// --- RawTlsClient ---

RawTlsClient::RawTlsClient(int port, const std::filesystem::path& caFile, int receiveBuffer) {
  std::signal(SIGPIPE, SIG_IGN);
  context_ = ClientContext(caFile);
  fd_ = ConnectLoopback(port, receiveBuffer);
  if (fd_ >= 0) ssl_ = Handshake(context_, fd_, Clock::now() + std::chrono::seconds(10));
}

RawTlsClient::~RawTlsClient() {
  if (ssl_) SSL_free(ssl_);
  if (fd_ >= 0) close(fd_);
  SSL_CTX_free(context_);
}

bool RawTlsClient::Send(const std::string& bytes) {
  return ssl_ && WriteAll(ssl_, fd_, bytes, Clock::now() + std::chrono::seconds(10));
}

std::size_t RawTlsClient::SendUntilStalled(const std::string& bytes, std::chrono::milliseconds stall) {
  std::size_t total = 0;
  while (ssl_) {
    int written = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
    if (written > 0) {
      total += static_cast<std::size_t>(written);
    } else if (!WaitFor(ssl_, fd_, written, Clock::now() + stall)) {
      ERR_clear_error();
      break;
    }
  }
  return total;
}

bool RawTlsClient::Fill(Clock::time_point deadline) {
  for (;;) {
    char buffer[4096];
    int got = SSL_read(ssl_, buffer, sizeof buffer);
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (!WaitFor(ssl_, fd_, got, deadline)) {
      ERR_clear_error();
      return false;
    }
  }
}

RawTlsClient::Reply RawTlsClient::Read(std::chrono::milliseconds limit) {
  Reply reply;
  auto deadline = Clock::now() + limit;
  int status = 0;
  std::size_t length = 0;
  while (ssl_ && (length = ReplyLength(pending_, &status)) == 0) {
    if (!Fill(deadline)) return reply;
  }
  if (!ssl_) return reply;
  std::size_t headEnd = pending_.find("\r\n\r\n");
  reply.status = status;
  reply.head = pending_.substr(0, headEnd);
  reply.body = pending_.substr(headEnd + 4, length - headEnd - 4);
  pending_.erase(0, length);
  return reply;
}

bool RawTlsClient::ClosedWithin(std::chrono::milliseconds limit) {
  if (!ssl_) return true;
  auto deadline = Clock::now() + limit;
  for (;;) {
    char buffer[4096];
    int got = SSL_read(ssl_, buffer, sizeof buffer);
    if (got > 0) return false;  // more came: not closed
    int error = SSL_get_error(ssl_, got);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
      ERR_clear_error();
      return true;
    }
    if (!WaitFor(ssl_, fd_, got, deadline)) return false;
  }
}

// --- HeldConnections ---

struct HeldConnections::Connection {
  Kind kind;
  int fd = -1;
  SSL* ssl = nullptr;
  Clock::time_point start{};
  std::optional<Clock::time_point> closed;
  std::size_t dripped = 0;
  ~Connection() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) close(fd);
  }
};

namespace {
// Never complete: the drip runs out only after many minutes.
const std::string kDripHead = "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(8000, 'a');
}  // namespace

HeldConnections::HeldConnections(int port, const std::filesystem::path& caFile, std::chrono::milliseconds dripInterval)
    : port_(port), dripInterval_(dripInterval), context_(ClientContext(caFile)) {
  std::signal(SIGPIPE, SIG_IGN);
  watcher_ = std::thread([this] { Watch(); });
}

HeldConnections::~HeldConnections() {
  stop_ = true;
  watcher_.join();
  connections_.clear();
  SSL_CTX_free(context_);
}

std::unique_ptr<HeldConnections::Connection> HeldConnections::OpenOne(Kind kind, Clock::time_point deadline) {
  auto connection = std::make_unique<Connection>();
  connection->kind = kind;
  connection->fd = ConnectLoopback(port_);
  if (connection->fd < 0) return nullptr;
  connection->start = Clock::now();
  if (kind == Kind::Silent) return connection;
  connection->ssl = Handshake(context_, connection->fd, deadline);
  if (!connection->ssl) return nullptr;
  if (kind == Kind::Idle) {
    if (!WriteAll(connection->ssl, connection->fd, "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", deadline)) {
      return nullptr;
    }
    std::string reply;
    int status = 0;
    while (ReplyLength(reply, &status) == 0) {
      char buffer[4096];
      int got = SSL_read(connection->ssl, buffer, sizeof buffer);
      if (got > 0) {
        reply.append(buffer, static_cast<std::size_t>(got));
      } else if (!WaitFor(connection->ssl, connection->fd, got, deadline)) {
        return nullptr;
      }
    }
    if (status != 200) return nullptr;
    connection->start = Clock::now();
  }
  return connection;
}

int HeldConnections::Open(Kind kind, int count, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  const int workers = kind == Kind::Silent ? 1 : 8;
  std::atomic<int> next{0}, opened{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&] {
      std::vector<std::unique_ptr<Connection>> mine;
      while (next++ < count && Clock::now() < deadline) {
        if (auto connection = OpenOne(kind, deadline)) mine.push_back(std::move(connection));
      }
      opened += static_cast<int>(mine.size());
      std::lock_guard lock(mutex_);
      for (auto& connection : mine) connections_.push_back(std::move(connection));
    });
  }
  for (auto& thread : threads) thread.join();
  return opened;
}

int HeldConnections::StillOpen(Kind kind) const {
  std::lock_guard lock(mutex_);
  int open = 0;
  for (const auto& connection : connections_) open += connection->kind == kind && !connection->closed;
  return open;
}

std::vector<double> HeldConnections::WaitForCloses(Kind kind, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  while (StillOpen(kind) > 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard lock(mutex_);
  std::vector<double> seconds;
  for (const auto& connection : connections_) {
    if (connection->kind != kind) continue;
    seconds.push_back(connection->closed ? std::chrono::duration<double>(*connection->closed - connection->start).count()
                                         : -1.0);
  }
  return seconds;
}

void HeldConnections::Watch() {
  auto nextDrip = Clock::now();
  std::vector<pollfd> entries;
  std::vector<Connection*> watched;
  while (!stop_) {
    {
      std::lock_guard lock(mutex_);
      entries.clear();
      watched.clear();
      for (auto& connection : connections_) {
        if (connection->closed) continue;
        entries.push_back({connection->fd, POLLIN, 0});
        watched.push_back(connection.get());
      }
    }
    poll(entries.data(), entries.size(), 20);
    std::lock_guard lock(mutex_);
    auto now = Clock::now();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Connection& connection = *watched[i];
      if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      bool open = true;
      if (connection.ssl) {
        open = Drain(connection.ssl);
      } else {
        char buffer[4096];
        ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        open = got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
      }
      if (!open) connection.closed = now;
    }
    if (!dripping_ || now < nextDrip) continue;
    nextDrip = now + dripInterval_;
    for (Connection* connection : watched) {
      if (connection->kind != Kind::Drip || connection->closed || connection->dripped >= kDripHead.size()) continue;
      int written = SSL_write(connection->ssl, kDripHead.data() + connection->dripped, 1);
      if (written == 1) {
        if (connection->dripped++ == 0) connection->start = now;
      } else {
        int error = SSL_get_error(connection->ssl, written);
        ERR_clear_error();
        if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) connection->closed = now;
      }
    }
  }
}

}  // namespace woodspin::server::testing
