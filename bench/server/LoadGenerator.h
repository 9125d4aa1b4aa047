#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace woodspin::bench {

enum class Operation {
  LogIn,  // a new device each time
  Push,   // progress of the connection's own account
  Info,   // the connection's own account
  Bare,   // GET /api/v1/user/info without a token, for the bare baseline server
};

struct LoadPlan {
  std::vector<int> ports;  // connection n goes to ports[n % size] on 127.0.0.1, as a round-robin balancer sends it
  std::filesystem::path caFile;
  std::string gamePackageId;
  Operation operation = Operation::Info;
  int connections = 32;
  // New devices' ids: counted up (the default), or 32 hex digits spread over their range as a
  // phone's are. Counted ids go to one page of the device index, which SQLite's log-ins gain by
  // (fewer pages to sync) and PostgreSQL's concurrent ones lose by (all wait for that page).
  bool phoneDeviceIds = false;
  int threads = 4;                  // I/O threads of the generator
  std::vector<int> cores;           // cores the generator's threads run on; empty: any
  std::chrono::milliseconds warmUp{500};
  std::chrono::milliseconds measured{3000};
};

struct LoadResult {
  std::int64_t requests = 0;  // answered 200 within the measured time
  std::int64_t failures = 0;  // any other answer, or a broken connection
  double seconds = 0;
  std::vector<float> latenciesUs;  // sorted
  double PerSecond() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
  double PercentileMs(double q) const;
};

// Keep-alive TLS connections, each sending one request after another as soon as the last is
// answered, on a few threads of Boost.Beast/Asio. Each connection first logs its own device in
// (not measured) when its operation needs a token.
LoadResult RunLoad(const LoadPlan& plan);

// Pins the calling thread (and the threads it starts later) to `cores`; no-op when empty.
void PinThisThread(const std::vector<int>& cores);

}  // namespace woodspin::bench
