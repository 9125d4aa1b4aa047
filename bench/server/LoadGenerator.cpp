#include "bench/server/LoadGenerator.h"

#include <pthread.h>
#include <sched.h>

// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cstdio>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace woodspin::bench {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using Clock = std::chrono::steady_clock;
using Stream = beast::ssl_stream<beast::tcp_stream>;

const std::string kRunNonce = std::to_string(Clock::now().time_since_epoch().count());

struct Shared {
  explicit Shared(const LoadPlan& plan) : plan(plan) {}
  const LoadPlan& plan;
  ssl::context tls{ssl::context::tls_client};
  Clock::time_point measureFrom, end;
  std::mutex mutex;
  std::vector<float> latencies;
  std::atomic<std::int64_t> requests{0}, failures{0};
  std::atomic<std::int64_t> nextDevice{0};
};

http::request<http::string_body> NewRequest(http::verb verb, const char* path, const std::string& token,
                                            std::string body = "") {
  http::request<http::string_body> request{verb, path, 11};
  request.set(http::field::host, "127.0.0.1");
  request.keep_alive(true);
  if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
  if (!body.empty()) {
    request.set(http::field::content_type, "application/json");
    request.body() = std::move(body);
  }
  request.prepare_payload();
  return request;
}

// The n-th new device of this run.
std::string DeviceId(const LoadPlan& plan, std::int64_t n) {
  if (!plan.phoneDeviceIds) return "bench-" + kRunNonce + "-" + std::to_string(n);
  std::string id;
  std::uint64_t x = static_cast<std::uint64_t>(n) ^ std::hash<std::string>{}(kRunNonce);
  for (int half = 0; half < 2; ++half) {
    x += 0x9e3779b97f4a7c15ull;  // splitmix64
    std::uint64_t z = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(z ^ (z >> 31)));
    id += text;
  }
  return id;
}

http::request<http::string_body> LogInRequest(Shared& shared, const std::string& device) {
  nlohmann::json body = {{"adsId", nullptr},
                         {"gamePackageId", shared.plan.gamePackageId},
                         {"deviceId", device},
                         {"platform", 0},
                         {"adMode", true}};
  return NewRequest(http::verb::post, "/api/v1/user/login", "", body.dump(2));
}

http::request<http::string_body> RequestOf(Shared& shared, const std::string& token, int iteration) {
  switch (shared.plan.operation) {
    case Operation::LogIn:
      return LogInRequest(shared, DeviceId(shared.plan, shared.nextDevice++));
    case Operation::Push: {
      nlohmann::json body = {{"coin", iteration}, {"exp", 3}, {"levelMapCurrent", 2}, {"highRecord", 9}, {"gameData", "e30="}};
      return NewRequest(http::verb::put, "/api/v1/user", token, body.dump(2));
    }
    case Operation::Info: return NewRequest(http::verb::get, "/api/v1/user/info", token);
    case Operation::Bare: break;
  }
  return NewRequest(http::verb::get, "/api/v1/user/info", "");
}

asio::awaitable<void> RunConnection(Shared& shared, int n) {
  auto executor = co_await asio::this_coro::executor;
  Stream stream(executor, shared.tls);
  std::vector<float> mine;
  try {
    int port = shared.plan.ports[static_cast<std::size_t>(n) % shared.plan.ports.size()];
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    // Every operation gives up a little after the run: a server that never answers cannot hold it.
    beast::get_lowest_layer(stream).expires_at(shared.end + std::chrono::seconds(2));
    co_await beast::get_lowest_layer(stream).async_connect(endpoint, asio::use_awaitable);
    beast::get_lowest_layer(stream).socket().set_option(asio::ip::tcp::no_delay(true));
    co_await stream.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    beast::flat_buffer buffer;
    std::string token;
    if (shared.plan.operation == Operation::Push || shared.plan.operation == Operation::Info) {
      co_await http::async_write(stream, LogInRequest(shared, "bench-own-" + kRunNonce + "-" + std::to_string(n)),
                                 asio::use_awaitable);
      http::response<http::string_body> reply;
      co_await http::async_read(stream, buffer, reply, asio::use_awaitable);
      token = nlohmann::json::parse(reply.body()).at("data").at("accessToken").get<std::string>();
    }
    for (int iteration = 1; Clock::now() < shared.end; ++iteration) {
      auto request = RequestOf(shared, token, iteration);
      auto sent = Clock::now();
      co_await http::async_write(stream, request, asio::use_awaitable);
      http::response<http::string_body> reply;
      co_await http::async_read(stream, buffer, reply, asio::use_awaitable);
      auto answered = Clock::now();
      if (sent < shared.measureFrom || answered > shared.end) continue;
      if (reply.result_int() != 200) {
        ++shared.failures;
        continue;
      }
      ++shared.requests;
      mine.push_back(std::chrono::duration<float, std::micro>(answered - sent).count());
    }
  } catch (const std::exception&) {
    ++shared.failures;
  }
  std::lock_guard lock(shared.mutex);
  shared.latencies.insert(shared.latencies.end(), mine.begin(), mine.end());
}

}  // namespace

void PinThisThread(const std::vector<int>& cores) {
  if (cores.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int core : cores) CPU_SET(core, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

double LoadResult::PercentileMs(double q) const {
  if (latenciesUs.empty()) return 0;
  return latenciesUs[static_cast<std::size_t>(q * static_cast<double>(latenciesUs.size() - 1))] / 1000.0;
}

LoadResult RunLoad(const LoadPlan& plan) {
  Shared shared(plan);
  shared.tls.load_verify_file(plan.caFile.string());
  shared.tls.set_verify_mode(ssl::verify_peer);
  // One context a thread, each with its share of the connections: no thread waits on another's queue.
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  for (int t = 0; t < plan.threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
  // Connections open and log in before the clock starts.
  auto start = Clock::now() + std::chrono::milliseconds(200) + std::chrono::milliseconds(plan.connections * 2);
  shared.measureFrom = start + plan.warmUp;
  shared.end = shared.measureFrom + plan.measured;
  for (int n = 0; n < plan.connections; ++n) {
    asio::co_spawn(*contexts[static_cast<std::size_t>(n % plan.threads)], RunConnection(shared, n), asio::detached);
  }
  std::vector<std::thread> threads;
  for (auto& context : contexts) {
    threads.emplace_back([&plan, &context] {
      PinThisThread(plan.cores);
      context->run();
    });
  }
  for (auto& thread : threads) thread.join();

  LoadResult result;
  result.requests = shared.requests;
  result.failures = shared.failures;
  result.seconds = std::chrono::duration<double>(plan.measured).count();
  result.latenciesUs = std::move(shared.latencies);
  std::sort(result.latenciesUs.begin(), result.latenciesUs.end());
  return result;
}

}  // namespace woodspin::bench
