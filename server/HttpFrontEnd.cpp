#include "server/HttpFrontEnd.h"

// Beast's texts as std::string_view, which the rest of the server speaks; only this file uses Beast.
#define BOOST_BEAST_USE_STD_STRING_VIEW

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/Fiber.h"
#include "server/ServerLog.h"

namespace woodspin::server {
namespace {

// The cores this process may run on (taskset, a container's CPU set), not the machine's: a
// process pinned to two cores gains nothing from fifteen I/O threads but hand-offs.
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

std::string OpenSslError() {
  unsigned long code = ERR_get_error();
  if (code == 0) return "unknown TLS error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

SteadyClock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

// A body of `length` bytes gets a second plus what it needs at the minimum rate, and never more
// than the body's deadline: a client that drips its body holds its connection no longer than that.
SteadyClock::duration BodyAllowance(std::uint64_t length, const ServerSettings& settings) {
  double seconds = 1.0 + static_cast<double>(length) / static_cast<double>(settings.bodyMinBytesPerSecond);
  return Seconds(std::min(seconds, settings.bodySeconds));
}

// The path as routed: without the query, percent-escapes decoded.
std::string RoutedPath(std::string_view target) {
  target = target.substr(0, target.find('?'));
  std::string path;
  path.reserve(target.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
      path += static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2]));
      i += 2;
    } else {
      path += target[i];
    }
  }
  return path;
}

// Runs one request through the API; database outages and failures become their replies here.
Reply Answer(const BackendApi& api, const ApiRequest& request) {
  try {
    return api.Handle(request);
  } catch (const DatabaseUnavailable& e) {
    // Each change is one transaction, so an unreachable database has changed nothing.
    ServerLog::Error("database unavailable: " + request.method + " " + request.path + ": " + e.what());
    Reply reply = Failure(503, "DATABASE_UNAVAILABLE", "The database cannot be reached; try again shortly.");
    reply.headers.emplace_back("Retry-After", "1");
    return reply;
  } catch (const std::exception& e) {
    ServerLog::Error("request failed: " + request.method + " " + request.path + ": " + e.what());
    return Failure(500, "INTERNAL_ERROR", "The server could not complete the request.");
  }
}

// Method, path (never the query), status and outcome code; no header, token or body.
void LogRequest(const ServerSettings& settings, const std::string& address, const std::string& method,
                const std::string& path, const Reply& reply, double ms) {
  bool refused = reply.httpStatus >= 400;
  if (!refused && !settings.logRequests) return;
  std::string line = address + " " + method + " " + path + " " + std::to_string(reply.httpStatus) + " " + reply.code;
  if (!reply.accountId.empty()) line += " account=" + reply.accountId;
  char took[32];
  std::snprintf(took, sizeof took, " %.2f ms", ms);
  line += took;
  if (reply.httpStatus >= 500) {
    ServerLog::Error(line);
  } else if (refused) {
    ServerLog::Warning(line);
  } else {
    ServerLog::Info(line);
  }
}

std::string Serialize(const Reply& reply, bool keepAlive, bool withBody) {
  std::string body = reply.Body();
  std::string text = "HTTP/1.1 " + std::to_string(reply.httpStatus) + " ";
  text += std::string_view(http::obsolete_reason(static_cast<http::status>(reply.httpStatus)));
  text += "\r\n";
  for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
  text += "Cache-Control: no-store\r\nContent-Type: application/json; charset=utf-8\r\n";
  text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  text += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  if (withBody) text += body;
  return text;
}

class Connection;

// What every connection of one front end shares: the settings, the API, TLS, the workers, and
// the count of open connections, in all and by client address.
struct Shared {
  Shared(const ServerSettings& settings, const BackendApi& api, SSL_CTX* tls, asio::thread_pool& workers)
      : settings(settings), api(api), tls(tls), workers(workers) {}

  const ServerSettings& settings;
  const BackendApi& api;
  SSL_CTX* tls;  // null: plain HTTP
  asio::thread_pool& workers;
  std::function<void()> lastClosedWhileStopping;
  // Requests that wait by parking a fiber run on fibers of the I/O threads, not on the workers.
  const bool fibers = Fiber::Available();

  // Read by every request without the lock; set under it.
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  bool finished = false;  // the I/O threads have ended; nothing more is posted
  int open = 0;
  std::unordered_map<std::string, int> byAddress;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;

  bool Stopping() const { return stopping.load(std::memory_order_acquire); }

  // Takes a place for a new connection from `address`, or answers false when none is left.
  bool Admit(const std::string& address) {
    std::lock_guard lock(mutex);
    if (stopping || open >= settings.maxConnections) return false;
    if (settings.maxConnectionsPerAddress > 0) {
      int& count = byAddress[address];
      if (count >= settings.maxConnectionsPerAddress) return false;
      ++count;
    }
    ++open;
    return true;
  }

  void Register(Connection* connection, std::weak_ptr<Connection> handle) {
    std::lock_guard lock(mutex);
    connections.emplace(connection, std::move(handle));
  }

  void Release(Connection* connection, const std::string& address) {
    bool last = false;
    {
      std::lock_guard lock(mutex);
      connections.erase(connection);
      if (settings.maxConnectionsPerAddress > 0) {
        auto it = byAddress.find(address);
        if (it != byAddress.end() && --it->second == 0) byAddress.erase(it);
      }
      last = --open == 0 && stopping && !finished;
    }
    if (last) lastClosedWhileStopping();
  }

  std::vector<std::shared_ptr<Connection>> Open() {
    std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Connection>> out;
    for (auto& [raw, handle] : connections) {
      if (auto connection = handle.lock()) out.push_back(std::move(connection));
    }
    return out;
  }
};

// The fibers of one I/O thread. At most `limits.threads` run at once, each with a stack of its
// own, so a burst of changes from many connections costs queued requests, not stacks; the rest
// wait here in arrival order.
class ThreadFibers {
 public:
  void Run(int most, asio::any_io_executor executor, std::function<void()> work, std::function<void()> done) {
    auto start = [this, executor, work = std::move(work), done = std::move(done)]() mutable {
      Fiber::Start(
          std::move(work), [executor](std::function<void()> step) { asio::post(executor, std::move(step)); },
          [this, executor, done = std::move(done)] {
            // The place goes to the next waiting request, started from a handler of its own so that
            // fibers that end at once cannot deepen the stack.
            if (waiting_.empty()) {
              --running_;
            } else {
              asio::post(executor, std::move(waiting_.front()));
              waiting_.pop_front();
            }
            done();
          });
    };
    if (running_ < most) {
      ++running_;
      start();
    } else {
      waiting_.push_back(std::move(start));
    }
  }

 private:
  int running_ = 0;
  std::deque<std::function<void()>> waiting_;
};
thread_local ThreadFibers threadFibers;

// Decrypted or plain bytes are read into this, one I/O thread's buffer, so an idle connection
// holds no read buffer of its own.
thread_local std::array<char, 16384> readScratch;

// One client connection, driven by readiness of its non-blocking socket: TLS (OpenSSL on the
// socket itself, with buffers released while idle) or plain, then requests one after another.
// Every handler runs on the one I/O thread whose context the connection belongs to.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(Shared& shared, tcp::socket socket, std::string address)
      : shared_(shared), socket_(std::move(socket)), timer_(socket_.get_executor()), address_(std::move(address)) {}

  ~Connection() {
    if (ssl_) SSL_free(ssl_);
    shared_.Release(this, address_);
  }

  asio::any_io_executor Executor() { return socket_.get_executor(); }

  void Start() {
    shared_.Register(this, weak_from_this());
    // Accepted just before a stop, so not among the connections the stop drained.
    if (shared_.Stopping()) return Close();
    boost::system::error_code ignored;
    socket_.non_blocking(true, ignored);
    socket_.set_option(tcp::no_delay(true), ignored);
    if (!shared_.tls) return BeginRequest();
    ssl_ = SSL_new(shared_.tls);
    if (!ssl_ || SSL_set_fd(ssl_, socket_.native_handle()) != 1) return Close();
    SSL_set_accept_state(ssl_);
    phase_ = Phase::Handshake;
    SetDeadline(Seconds(shared_.settings.handshakeSeconds));
    Handshake();
  }

  // On stop: an idle connection closes now, one with a request under way after its reply.
  void Drain() {
    if (phase_ == Phase::Handshake || phase_ == Phase::Idle) Close();
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    boost::system::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
  }

  // The reply to a request, on the connection's thread.
  void Respond(const ApiRequest& request, const Reply& reply, bool keepAlive, double ms) {
    LogRequest(shared_.settings, address_, request.method, request.path, reply, ms);
    if (closed_) return;
    bool stillOpen = keepAlive && !shared_.Stopping();
    Write(Serialize(reply, stillOpen, request.method != "HEAD"), stillOpen ? &Connection::BeginRequest : &Connection::Linger);
  }

 private:
  enum class Phase { Handshake, Idle, Head, Body, Working, Writing, Closing };
  enum class Io { Done, WantRead, WantWrite, Closed };
  using Step = void (Connection::*)();

  // When the deadline passes the connection closes, whatever it waits for. Each request moves its
  // deadline several times, so the one timer is set again only when the deadline comes before
  // the time it is set for; a timer that fires early sets itself for the deadline in force.
  void SetDeadline(SteadyClock::duration allowed) {
    deadline_ = SteadyClock::now() + allowed;
    if (deadline_ < armedFor_) Arm(deadline_);
  }

  void ClearDeadline() { deadline_ = SteadyClock::time_point::max(); }

  void Arm(SteadyClock::time_point at) {
    armedFor_ = at;
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this(), at](boost::system::error_code ec) {
      // Set again meanwhile (its newer wait is pending), or the connection closed.
      if (ec || at != self->armedFor_ || self->closed_) return;
      self->armedFor_ = SteadyClock::time_point::max();
      if (self->deadline_ <= SteadyClock::now()) return self->Close();
      if (self->deadline_ != SteadyClock::time_point::max()) self->Arm(self->deadline_);
    });
  }

  void WaitThen(Io want, Step step) {
    auto type = want == Io::WantWrite ? tcp::socket::wait_write : tcp::socket::wait_read;
    socket_.async_wait(type, [self = shared_from_this(), step](boost::system::error_code ec) {
      if (ec || self->closed_) return;
      ((*self).*step)();
    });
  }

  Io TlsOutcome(int result) {
    switch (SSL_get_error(ssl_, result)) {
      case SSL_ERROR_WANT_READ:
        return Io::WantRead;
      case SSL_ERROR_WANT_WRITE:
        return Io::WantWrite;
      default:
        ERR_clear_error();
        return Io::Closed;
    }
  }

  Io SocketOutcome(const boost::system::error_code& ec) {
    if (ec == asio::error::would_block || ec == asio::error::try_again) return Io::WantRead;
    return Io::Closed;
  }

  Io ReadSome(char* data, std::size_t size, std::size_t& got) {
    if (ssl_) {
      ERR_clear_error();
      int result = SSL_read_ex(ssl_, data, size, &got);
      return result == 1 ? Io::Done : TlsOutcome(result);
    }
    boost::system::error_code ec;
    got = socket_.read_some(asio::buffer(data, size), ec);
    return ec ? SocketOutcome(ec) : Io::Done;
  }

  Io WriteSome(const char* data, std::size_t size, std::size_t& put) {
    if (ssl_) {
      ERR_clear_error();
      int result = SSL_write_ex(ssl_, data, size, &put);
      return result == 1 ? Io::Done : TlsOutcome(result);
    }
    boost::system::error_code ec;
    put = socket_.write_some(asio::buffer(data, size), ec);
    if (!ec) return Io::Done;
    Io io = SocketOutcome(ec);
    return io == Io::WantRead ? Io::WantWrite : io;
  }

  void Handshake() {
    ERR_clear_error();
    int result = SSL_do_handshake(ssl_);
    if (result == 1) return BeginRequest();
    Io io = TlsOutcome(result);
    if (io == Io::Closed) return Close();
    WaitThen(io, &Connection::Handshake);
  }

  void BeginRequest() {
    if (shared_.Stopping()) return Close();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.settings.maxHeadBytes));
    // The declared length is checked once the head is in (an empty limit here would refuse every body).
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    if (pending_.empty()) {
      pending_.shrink_to_fit();
      phase_ = Phase::Idle;
      SetDeadline(Seconds(shared_.settings.keepAliveSeconds));
      return ReadInput();
    }
    // A request sent before the reply to the previous one: its head is already arriving.
    phase_ = Phase::Head;
    SetDeadline(Seconds(shared_.settings.headSeconds));
    if (Parse()) ReadInput();
  }

  void ReadInput() {
    for (;;) {
      std::size_t got = 0;
      Io io = ReadSome(readScratch.data(), readScratch.size(), got);
      if (io == Io::Closed || (io == Io::Done && got == 0)) return Close();
      if (io != Io::Done) return WaitThen(io, &Connection::ReadInput);
      if (phase_ == Phase::Idle) {
        phase_ = Phase::Head;
        SetDeadline(Seconds(shared_.settings.headSeconds));
      }
      pending_.append(readScratch.data(), got);
      if (!Parse()) return;
    }
  }

  // Feeds what has arrived to the parser; answers true when it needs more input, else the
  // request has been dispatched or refused.
  bool Parse() {
    while (!pending_.empty()) {
      boost::system::error_code ec;
      std::size_t used = parser_->put(asio::buffer(pending_), ec);
      pending_.erase(0, used);
      if (ec == http::error::need_more) return true;
      if (ec == http::error::header_limit) {
        Refuse(Failure(431, "HEADERS_TOO_LARGE",
                       "The request's head is larger than " + std::to_string(shared_.settings.maxHeadBytes) + " bytes."));
        return false;
      }
      if (ec) {
        Refuse(Failure(400, "BAD_REQUEST", "The request could not be read."));
        return false;
      }
      if (phase_ == Phase::Head && parser_->is_header_done()) {
        Head next = AcceptHead();
        if (next == Head::Refused) return false;
        if (next == Head::Continue) {
          Write("HTTP/1.1 100 Continue\r\n\r\n", &Connection::BeginBody);
          return false;
        }
        StartBodyClock();
      }
      if (parser_->is_done()) {
        Dispatch();
        return false;
      }
    }
    return true;
  }

  enum class Head { Refused, Body, Continue };

  // Checks a complete head: refuses it, or says how its body is to be read.
  Head AcceptHead() {
    const auto& head = parser_->get();
    int fields = 0, lengths = 0, encodings = 0;
    for (const auto& field : head) {
      ++fields;
      if (field.name() == http::field::content_length) ++lengths;
      if (field.name() == http::field::transfer_encoding) ++encodings;
    }
    if (fields > shared_.settings.maxHeaders) {
      Refuse(Failure(431, "HEADERS_TOO_LARGE",
                     "The request has more than " + std::to_string(shared_.settings.maxHeaders) + " header fields."));
      return Head::Refused;
    }
    // A length beside a transfer coding lets two readers of one stream disagree on where the body ends.
    if (lengths > 0 && encodings > 0) {
      Refuse(Failure(400, "BAD_REQUEST", "The request has both a Content-Length and a Transfer-Encoding."));
      return Head::Refused;
    }
    // Bodies are read whole under the size limit, which needs the declared length.
    if (encodings > 0) {
      Refuse(Failure(411, "LENGTH_REQUIRED", "Send the body with a Content-Length, not chunked."));
      return Head::Refused;
    }
    std::uint64_t length = parser_->content_length().value_or(0);
    if (length > shared_.settings.maxBodyBytes) {
      Refuse(Failure(413, "BODY_TOO_LARGE",
                     "The body is larger than the limit of " + std::to_string(shared_.settings.maxBodyBytes) + " bytes."));
      return Head::Refused;
    }
    parser_->eager(true);
    bool continues = length > 0 && boost::beast::iequals(head[http::field::expect], "100-continue");
    return continues ? Head::Continue : Head::Body;
  }

  void StartBodyClock() {
    phase_ = Phase::Body;
    SetDeadline(BodyAllowance(parser_->content_length().value_or(0), shared_.settings));
  }

  void BeginBody() {
    StartBodyClock();
    if (Parse()) ReadInput();
  }

  void Dispatch() {
    phase_ = Phase::Working;
    ClearDeadline();
    auto& message = parser_->get();
    ApiRequest request{std::string(message.method_string()), RoutedPath(message.target()),
                       std::string(message[http::field::authorization]), std::move(message.body())};
    bool keepAlive = message.keep_alive() && ++served_ < shared_.settings.keepAliveMaxRequests;
    parser_.reset();
    if (shared_.api.AnswersWithoutWaiting(request)) {
      // Local reads: answered on this thread, without two hand-offs. The reply is written from a
      // handler of its own, so a client that sends request after request cannot deepen the stack.
      auto started = SteadyClock::now();
      Reply reply = Answer(shared_.api, request);
      double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
      asio::post(Executor(), [self = shared_from_this(), request = std::move(request), reply = std::move(reply),
                              keepAlive, ms] { self->Respond(request, reply, keepAlive, ms); });
      return;
    }
    if (shared_.fibers && shared_.api.WaitsOnFibers(request)) {
      // On a fiber of this thread, which its database call parks until the commit or its batch
      // is back; the work guard keeps this I/O thread up until the reply is.
      auto asked = std::make_shared<ApiRequest>(std::move(request));
      auto reply = std::make_shared<Reply>();
      auto started = SteadyClock::now();
      auto executor = Executor();
      threadFibers.Run(shared_.settings.threads, executor,
                       [&api = shared_.api, asked, reply] { *reply = Answer(api, *asked); },
                       [self = shared_from_this(), asked, reply, started, keepAlive, work = asio::make_work_guard(executor)] {
                         double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
                         asio::post(self->Executor(), [self, asked, reply, keepAlive, ms] {
                           self->Respond(*asked, *reply, keepAlive, ms);
                         });
                       });
      return;
    }
    // The database work runs on a worker; the work guard keeps this I/O thread up until its reply is back.
    asio::post(shared_.workers, [self = shared_from_this(), request = std::move(request), keepAlive,
                                 work = asio::make_work_guard(Executor())]() mutable {
      auto started = SteadyClock::now();
      Reply reply = Answer(self->shared_.api, request);
      double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
      asio::post(self->Executor(), [self, request = std::move(request), reply = std::move(reply), keepAlive, ms] {
        self->Respond(request, reply, keepAlive, ms);
      });
    });
  }

  // Answers a request that is not read any further, and closes the connection after the reply.
  void Refuse(const Reply& reply) {
    std::string method, path;
    if (parser_ && parser_->is_header_done()) {
      method = std::string(parser_->get().method_string());
      path = RoutedPath(parser_->get().target());
    }
    LogRequest(shared_.settings, address_, method.empty() ? "-" : method, path.empty() ? "-" : path, reply, 0);
    parser_.reset();
    Write(Serialize(reply, false, true), &Connection::Linger);
  }

  void Write(std::string text, Step then) {
    out_ = std::move(text);
    written_ = 0;
    afterWrite_ = then;
    phase_ = Phase::Writing;
    SetDeadline(Seconds(shared_.settings.writeSeconds));
    WriteOutput();
  }

  void WriteOutput() {
    while (written_ < out_.size()) {
      std::size_t put = 0;
      Io io = WriteSome(out_.data() + written_, out_.size() - written_, put);
      if (io == Io::Closed) return Close();
      if (io != Io::Done) return WaitThen(io, &Connection::WriteOutput);
      written_ += put;
    }
    std::string().swap(out_);
    ((*this).*afterWrite_)();
  }

  // Ends the connection after its last reply: says so (TLS close_notify, then the TCP FIN) and reads
  // and drops what the client still sends for a moment, so that unread input does not make the
  // kernel reset the connection before the client has read that reply.
  void Linger() {
    phase_ = Phase::Closing;
    pending_.clear();
    if (ssl_) {
      ERR_clear_error();
      SSL_shutdown(ssl_);
      ERR_clear_error();
    }
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    SetDeadline(std::chrono::seconds(1));
    DropInput();
  }

  void DropInput() {
    for (;;) {
      boost::system::error_code ec;
      std::size_t got = socket_.read_some(asio::buffer(readScratch), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) {
        return WaitThen(Io::WantRead, &Connection::DropInput);
      }
      if (ec || got == 0) return Close();
    }
  }

  Shared& shared_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  std::string address_;
  SSL* ssl_ = nullptr;
  Phase phase_ = Phase::Handshake;
  bool closed_ = false;
  SteadyClock::time_point deadline_ = SteadyClock::time_point::max();
  SteadyClock::time_point armedFor_ = SteadyClock::time_point::max();  // when the timer fires; max: not set
  int served_ = 0;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string pending_;  // input not yet parsed: a head still arriving, or the next request's start
  std::string out_;
  std::size_t written_ = 0;
  Step afterWrite_ = nullptr;
};

SSL_CTX* MakeTlsContext(const ServerSettings& settings) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) throw SettingsError("cannot set up TLS: " + OpenSslError());
  auto fail = [ctx](const std::string& what) {
    SSL_CTX_free(ctx);
    throw SettingsError(what);
  };
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET);
  // Idle connections give their record buffers back; with tens of thousands open that is most of
  // their memory. No session cache either: it would grow with the connections.
  SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
  SSL_CTX_set_num_tickets(ctx, 0);
  // A record in one read from the socket, not its header first and then the rest.
  SSL_CTX_set_read_ahead(ctx, 1);
  if (SSL_CTX_use_certificate_chain_file(ctx, settings.certificate.c_str()) != 1) {
    fail("cannot load the certificate " + settings.certificate + ": " + OpenSslError());
  }
  if (SSL_CTX_use_PrivateKey_file(ctx, settings.privateKey.c_str(), SSL_FILETYPE_PEM) != 1) {
    fail("cannot load the private key " + settings.privateKey + ": " + OpenSslError());
  }
  if (SSL_CTX_check_private_key(ctx) != 1) {
    fail("the private key does not match the certificate: " + OpenSslError());
  }
  return ctx;
}

}  // namespace

class HttpFrontEnd::Impl {
 public:
  Impl(const ServerSettings& settings, const BackendApi& api)
      : settings_(settings),
        tls_(settings.plainHttp ? nullptr : MakeTlsContext(settings), &SSL_CTX_free),
        workers_(static_cast<std::size_t>(settings.threads)),
        shared_(settings, api, tls_.get(), workers_),
        contexts_(MakeContexts(settings)) {
    shared_.lastClosedWhileStopping = [this] {
      asio::post(acceptStrand_, [this] { stopTimer_.cancel(); });
    };
  }

  ~Impl() {
    workers_.join();
  }

  int Bind() {
    try {
      tcp::resolver resolver(*contexts_[0]);
      auto endpoint = resolver.resolve(settings_.host, std::to_string(settings_.port)).begin()->endpoint();
      acceptor_.open(endpoint.protocol());
      acceptor_.set_option(tcp::acceptor::reuse_address(true));
      acceptor_.bind(endpoint);
      acceptor_.listen(asio::socket_base::max_listen_connections);
      return acceptor_.local_endpoint().port();
    } catch (const std::exception& e) {
      throw SettingsError("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " + e.what());
    }
  }

  void Run() {
    running_ = true;
    asio::post(acceptStrand_, [this] { Accept(); });
    // The first context accepts and runs the stop; it ends once both are done, and the others
    // then end as soon as their last connection has.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepUp;
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < contexts_.size(); ++i) {
      keepUp.push_back(asio::make_work_guard(*contexts_[i]));
      threads.emplace_back([this, i] { contexts_[i]->run(); });
    }
    contexts_[0]->run();
    keepUp.clear();
    for (auto& thread : threads) thread.join();
    {
      std::lock_guard lock(shared_.mutex);
      shared_.finished = true;
    }
    workers_.join();
    running_ = false;
  }

  void Stop() {
    asio::post(acceptStrand_, [this] { StopAccepting(); });
  }

  bool IsRunning() const { return running_; }

 private:
  // Each connection belongs to the next I/O thread's context, round robin: its handlers never
  // wait for another thread's, and no two threads share a queue.
  void Accept() {
    auto& context = *contexts_[nextContext_++ % contexts_.size()];
    acceptor_.async_accept(context, asio::bind_executor(acceptStrand_, [this](boost::system::error_code ec, auto socket) {
                             Accepted(ec, tcp::socket(std::move(socket)));
                           }));
  }

  void Accepted(boost::system::error_code ec, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (ec) {
      // Out of file descriptors (or another passing failure): try again shortly instead of spinning.
      acceptTimer_.expires_after(std::chrono::milliseconds(50));
      acceptTimer_.async_wait([this](boost::system::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    boost::system::error_code noPeer;
    auto peer = socket.remote_endpoint(noPeer);
    std::string address = noPeer ? std::string("-") : peer.address().to_string();
    // Over a limit, the connection is closed at once, before any TLS work.
    if (shared_.Admit(address)) {
      auto connection = std::make_shared<Connection>(shared_, std::move(socket), std::move(address));
      asio::post(connection->Executor(), [connection] { connection->Start(); });
    }
    Accept();
  }

  void StopAccepting() {
    {
      std::lock_guard lock(shared_.mutex);
      if (shared_.stopping) return;
      shared_.stopping = true;
    }
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptTimer_.cancel();
    auto open = shared_.Open();
    ServerLog::Info("stopped accepting, with " + std::to_string(open.size()) + " connections open");
    if (open.empty()) return;
    for (auto& connection : open) asio::post(connection->Executor(), [connection] { connection->Drain(); });
    stopTimer_.expires_after(Seconds(settings_.stopSeconds));
    stopTimer_.async_wait([this](boost::system::error_code ec) {
      if (ec) return;
      auto late = shared_.Open();
      if (!late.empty()) ServerLog::Warning("stop deadline: closing " + std::to_string(late.size()) + " connections");
      for (auto& connection : late) asio::post(connection->Executor(), [connection] { connection->Close(); });
    });
  }

  static std::vector<std::unique_ptr<asio::io_context>> MakeContexts(const ServerSettings& settings) {
    unsigned count = settings.ioThreads > 0 ? static_cast<unsigned>(settings.ioThreads) : UsableCores();
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (unsigned i = 0; i < count; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    return contexts;
  }

  const ServerSettings& settings_;
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls_;
  asio::thread_pool workers_;
  Shared shared_;
  // One a thread. Destroyed first: connections still queued in them release their places in `shared_`.
  std::vector<std::unique_ptr<asio::io_context>> contexts_;
  std::size_t nextContext_ = 0;
  asio::strand<asio::io_context::executor_type> acceptStrand_{asio::make_strand(*contexts_[0])};
  tcp::acceptor acceptor_{acceptStrand_};
  asio::steady_timer acceptTimer_{acceptStrand_};
  asio::steady_timer stopTimer_{acceptStrand_};
  std::atomic<bool> running_{false};
};

HttpFrontEnd::HttpFrontEnd(const ServerSettings& settings, const BackendApi& api) {
  // TLS writes to a client that has hung up would otherwise end the whole process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  impl_ = std::make_unique<Impl>(settings, api);
}

HttpFrontEnd::~HttpFrontEnd() = default;

int HttpFrontEnd::Bind() { return impl_->Bind(); }

void HttpFrontEnd::Run() { impl_->Run(); }

void HttpFrontEnd::Stop() { impl_->Stop(); }

bool HttpFrontEnd::IsRunning() const { return impl_->IsRunning(); }

std::uint64_t RaiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace woodspin::server
