#include "server/HttpFrontEnd.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <csignal>

#include "server/ServerLog.h"

namespace woodspin::server {
namespace {

bool IsKnownMethod(const std::string& method) {
  for (const char* known : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"}) {
    if (method == known) return true;
  }
  return false;
}

std::string OpenSslError() {
  unsigned long code = ERR_get_error();
  if (code == 0) return "unknown TLS error";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

}  // namespace

class HttpFrontEnd::Handlers {
 public:
  Handlers(const ServerSettings& settings, const BackendApi& api) : settings_(settings), api_(api) {}

  void Answer(const httplib::Request& req, httplib::Response& res, std::string body) const {
    auto started = std::chrono::steady_clock::now();
    ApiRequest request{req.method, req.path, req.get_header_value("Authorization"), std::move(body)};
    Reply reply;
    try {
      reply = api_.Handle(request);
    } catch (const DatabaseUnavailable& e) {
      // Each change is one transaction, so an unreachable database has changed nothing.
      ServerLog::Error(std::string("database unavailable: ") + req.method + " " + req.path + ": " + e.what());
      reply = Failure(503, "DATABASE_UNAVAILABLE", "The database cannot be reached; try again shortly.");
      reply.headers.emplace_back("Retry-After", "1");
    } catch (const std::exception& e) {
      ServerLog::Error(std::string("request failed: ") + req.method + " " + req.path + ": " + e.what());
      reply = Failure(500, "INTERNAL_ERROR", "The server could not complete the request.");
    }
    Write(reply, res);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    LogRequest(req, reply, ms);
  }

  // Requests that cpp-httplib refused before any handler ran (oversized or malformed), or whose
  // method it does not route, get the envelope here; replies our handlers wrote are left alone.
  httplib::Server::HandlerResponse Error(const httplib::Request& req, httplib::Response& res) const {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    Reply reply;
    if (res.status == 400 && !req.method.empty() && !IsKnownMethod(req.method)) {
      // cpp-httplib reads no further than the request line of a method it does not know.
      reply = Failure(405, "METHOD_NOT_ALLOWED", "This server does not serve the method " + req.method + ".");
      reply.headers.emplace_back("Connection", "close");
    } else if (res.status == 413) {
      reply = Failure(413, "BODY_TOO_LARGE",
                      "The body is larger than the limit of " + std::to_string(settings_.maxBodyBytes) + " bytes.");
    } else if (res.status == 414) {
      reply = Failure(414, "URI_TOO_LONG", "The request's address is too long.");
    } else if (res.status == 404) {
      reply = Failure(404, "NOT_FOUND", "There is no such path.");
    } else {
      reply = Failure(res.status, "BAD_REQUEST", "The request could not be read.");
    }
    Write(reply, res);
    LogRequest(req, reply, 0);
    return httplib::Server::HandlerResponse::Handled;
  }

  // Bodies are read whole under the size limit, which only a declared length lets cpp-httplib
  // enforce: chunked bodies are refused, and a request without a length has no body.
  httplib::Server::HandlerResponse BeforeRouting(const httplib::Request& req, httplib::Response& res) const {
    if (req.has_header("Transfer-Encoding")) {
      Reply reply = Failure(411, "LENGTH_REQUIRED", "Send the body with a Content-Length, not chunked.");
      reply.headers.emplace_back("Connection", "close");
      Write(reply, res);
      LogRequest(req, reply, 0);
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!req.has_header("Content-Length")) {
      Answer(req, res, "");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  }

 private:
  static void Write(const Reply& reply, httplib::Response& res) {
    res.status = reply.httpStatus;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.Body(), "application/json; charset=utf-8");
  }

  // Method, path (never the query), status and outcome code; no header, token or body.
  void LogRequest(const httplib::Request& req, const Reply& reply, double ms) const {
    bool refused = reply.httpStatus >= 400;
    if (!refused && !settings_.logRequests) return;
    std::string line = req.remote_addr + " " + req.method + " " + req.path + " " + std::to_string(reply.httpStatus) +
                       " " + reply.code;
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

  const ServerSettings& settings_;
  const BackendApi& api_;
};

HttpFrontEnd::HttpFrontEnd(const ServerSettings& settings, const BackendApi& api)
    : settings_(settings), handlers_(std::make_unique<Handlers>(settings, api)) {
  // TLS writes to a client that has hung up would otherwise end the whole process with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  if (settings.plainHttp) {
    http_ = std::make_unique<httplib::Server>();
  } else {
    std::string tlsError;
    auto setup = [&](SSL_CTX& ctx) {
      SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
      SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
      if (SSL_CTX_use_certificate_chain_file(&ctx, settings.certificate.c_str()) != 1) {
        tlsError = "cannot load the certificate " + settings.certificate + ": " + OpenSslError();
        return false;
      }
      if (SSL_CTX_use_PrivateKey_file(&ctx, settings.privateKey.c_str(), SSL_FILETYPE_PEM) != 1) {
        tlsError = "cannot load the private key " + settings.privateKey + ": " + OpenSslError();
        return false;
      }
      if (SSL_CTX_check_private_key(&ctx) != 1) {
        tlsError = "the private key does not match the certificate: " + OpenSslError();
        return false;
      }
      return true;
    };
    http_ = std::make_unique<httplib::SSLServer>(setup);
    if (!http_->is_valid()) throw SettingsError(tlsError.empty() ? "cannot set up TLS" : tlsError);
  }

  Handlers* handlers = handlers_.get();
  auto answer = [handlers](const httplib::Request& req, httplib::Response& res) { handlers->Answer(req, res, req.body); };
  http_->Get(".*", answer).Post(".*", answer).Put(".*", answer).Patch(".*", answer).Delete(".*", answer);
  http_->Options(".*", answer);
  http_->set_pre_routing_handler([handlers](const httplib::Request& req, httplib::Response& res) {
    return handlers->BeforeRouting(req, res);
  });
  http_->set_error_handler(httplib::Server::HandlerWithResponse(
      [handlers](const httplib::Request& req, httplib::Response& res) { return handlers->Error(req, res); }));
  http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    ServerLog::Error("request failed: " + req.method + " " + req.path);
    res.status = 500;
    res.set_content(Failure(500, "INTERNAL_ERROR", "The server could not complete the request.").Body(),
                    "application/json; charset=utf-8");
  });
  http_->set_payload_max_length(settings.maxBodyBytes);
  http_->set_keep_alive_max_count(static_cast<std::size_t>(settings.keepAliveMaxRequests));
  http_->set_keep_alive_timeout(settings.keepAliveSeconds);
  http_->set_tcp_nodelay(true);
  // Each keep-alive connection holds one worker, so the pool bounds the connections served at once.
  int threads = settings.threads;
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
}

HttpFrontEnd::~HttpFrontEnd() = default;

int HttpFrontEnd::Bind() {
  int port = settings_.port;
  if (port == 0) {
    port = http_->bind_to_any_port(settings_.host);
    if (port < 0) port = 0;
  } else if (!http_->bind_to_port(settings_.host, port)) {
    port = 0;
  }
  if (port == 0) {
    throw SettingsError("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
  }
  return port;
}

void HttpFrontEnd::Run() { http_->listen_after_bind(); }

void HttpFrontEnd::Stop() { http_->stop(); }

bool HttpFrontEnd::IsRunning() const { return http_->is_running(); }

}  // namespace woodspin::server
