// The benchmark's baseline: a bare keep-alive TLS server on Boost.Beast/Asio that answers every
// request with the same JSON reply, with no routing, token, database or JSON work.
//
//   bench_bare_tls_server CERTIFICATE KEY REPLY_FILE THREADS
//
// Listens on a free port of 127.0.0.1 and says "serving HTTPS on 127.0.0.1:PORT".
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;

namespace {

asio::awaitable<void> Serve(asio::ip::tcp::socket socket, ssl::context& tls, const std::string& reply) {
  try {
    socket.set_option(asio::ip::tcp::no_delay(true));
    beast::ssl_stream<beast::tcp_stream> stream(std::move(socket), tls);
    co_await stream.async_handshake(ssl::stream_base::server, asio::use_awaitable);
    beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> request;
      co_await http::async_read(stream, buffer, request, asio::use_awaitable);
      http::response<http::string_body> response{http::status::ok, request.version()};
      response.set(http::field::content_type, "application/json; charset=utf-8");
      response.keep_alive(request.keep_alive());
      response.body() = reply;
      response.prepare_payload();
      co_await http::async_write(stream, response, asio::use_awaitable);
      if (!request.keep_alive()) break;
    }
  } catch (const std::exception&) {
    // The client went away.
  }
}

// Each accepted connection goes to the next thread's context, round robin.
asio::awaitable<void> Accept(asio::ip::tcp::acceptor& acceptor, std::vector<std::unique_ptr<asio::io_context>>& contexts,
                             ssl::context& tls, const std::string& reply) {
  for (std::size_t next = 0;; ++next) {
    auto& context = *contexts[next % contexts.size()];
    auto socket = co_await acceptor.async_accept(context, asio::use_awaitable);
    asio::co_spawn(context, Serve(std::move(socket), tls, reply), asio::detached);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s CERTIFICATE KEY REPLY_FILE THREADS\n", argv[0]);
    return 2;
  }
  std::ifstream replyFile(argv[3]);
  const std::string reply((std::istreambuf_iterator<char>(replyFile)), std::istreambuf_iterator<char>());
  const int threads = std::max(1, std::atoi(argv[4]));

  ssl::context tls(ssl::context::tls_server);
  tls.set_options(ssl::context::no_sslv2 | ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
  tls.use_certificate_chain_file(argv[1]);
  tls.use_private_key_file(argv[2], ssl::context::pem);

  // One context a thread, as a server that scales over cores does.
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
  asio::ip::tcp::acceptor acceptor(*contexts[0], {asio::ip::make_address("127.0.0.1"), 0});
  std::printf("serving HTTPS on 127.0.0.1:%u\n", static_cast<unsigned>(acceptor.local_endpoint().port()));
  std::fflush(stdout);
  asio::co_spawn(*contexts[0], Accept(acceptor, contexts, tls, reply), asio::detached);
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) {
    pool.emplace_back([&context = *contexts[static_cast<std::size_t>(i)]] {
      auto work = asio::make_work_guard(context);
      context.run();
    });
  }
  contexts[0]->run();
  return 0;
}
