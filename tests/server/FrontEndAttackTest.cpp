// The real back-end program against clients that try to wear it down: connections that never
// speak, heads that drip in, thousands of idle keep-alive connections, readers that stop reading,
// and requests whose framing is ambiguous. Deadlines are set short so each case is quick.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/support/HeldConnections.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/TempFolder.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kind = HeldConnections::Kind;

constexpr int kHandshakeSeconds = 3;
constexpr int kHeadSeconds = 3;

class FrontEndUnderAttack : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(RaiseOpenFilesLimit(), 16000u) << "too few open files for the held connections"; }

  // The program with short deadlines and room for every connection these cases hold from loopback.
  std::unique_ptr<ServerProcess> Start(const std::function<void(json&)>& adjust = {}) {
    json settings = ProcessSettings(certificates, {{"engine", "sqlite"}, {"file", (folder.Path() / "accounts.db").string()}});
    json& limits = settings["limits"];
    limits["handshakeSeconds"] = kHandshakeSeconds;
    limits["headSeconds"] = kHeadSeconds;
    limits["bodySeconds"] = 30;
    limits["keepAliveSeconds"] = 120;
    limits["maxConnections"] = 15000;
    limits["maxConnectionsPerAddress"] = 0;  // every client here is 127.0.0.1
    if (adjust) adjust(settings);
    return std::make_unique<ServerProcess>(settings, folder.Path(), "server");
  }
  // A client that gives up after a few seconds, so a starved server fails the case instead of hanging it.
  std::unique_ptr<httplib::SSLClient> Client(const ServerProcess& server) {
    auto client = server.Client(certificates.caFile);
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
    client->set_write_timeout(5);
    return client;
  }
  // Log-in and account reads of a new device, each answered done.
  void ExpectServed(const ServerProcess& server, const std::string& device) {
    auto client = Client(server);
    std::string token = LogIn(*client, device);
    ASSERT_FALSE(token.empty()) << device;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Send(*client, "GET", "/api/v1/user/info", "", token).status, 200) << device;
  }

  testsupport::TempFolder folder;
  testsupport::TestPki certificates = testsupport::MakeTestPki(folder.Path(), "server");
};

// Each connection closed at its deadline: not before it, and not long after.
void ExpectClosedAt(const std::vector<double>& closedAfter, double deadline, const char* what) {
  int early = 0, late = 0;
  for (double seconds : closedAfter) {
    early += seconds >= 0 && seconds < deadline - 0.25;
    late += seconds < 0 || seconds > deadline + 4;
  }
  EXPECT_EQ(early, 0) << what << " closed before the deadline";
  EXPECT_EQ(late, 0) << what << " still open, or closed long after the deadline";
  if (!closedAfter.empty()) {
    auto [low, high] = std::minmax_element(closedAfter.begin(), closedAfter.end());
    std::printf("%s: closed %.2f to %.2f s after they started (deadline %.0f s)\n", what, *low, *high, deadline);
  }
}

TEST_F(FrontEndUnderAttack, SilentAndDrippingConnectionsAreClosedAtTheirDeadlinesWhileOthersAreServed) {
  auto server = Start();
  HeldConnections held(server->Port(), certificates.caFile);
  // The TLS ones first: their handshakes take a while, and they wait idle until dripping starts.
  ASSERT_EQ(held.Open(Kind::Drip, 1000), 1000);
  ASSERT_EQ(held.Open(Kind::Silent, 2000), 2000);
  held.StartDripping();
  EXPECT_EQ(held.StillOpen(Kind::Silent) + held.StillOpen(Kind::Drip), 3000) << "closed before their deadlines";

  ExpectServed(*server, "bystander");

  ExpectClosedAt(held.WaitForCloses(Kind::Silent, 30s), kHandshakeSeconds, "silent TCP connections");
  ExpectClosedAt(held.WaitForCloses(Kind::Drip, 30s), kHeadSeconds, "dripping heads");
  ExpectServed(*server, "after");
}

TEST_F(FrontEndUnderAttack, TenThousandIdleKeepAliveConnectionsFitIn300MbAndNewRequestsAreServed) {
  auto server = Start();
  HeldConnections held(server->Port(), certificates.caFile);
  ASSERT_EQ(held.Open(Kind::Idle, 10000, 90s), 10000);
  double resident = ResidentMegabytes(server->Pid());
  std::printf("resident memory with 10000 idle TLS connections: %.1f MB\n", resident);
  EXPECT_GT(resident, 0);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's shadow memory and redzones about double the figure: the bound is for real builds.
  EXPECT_LT(resident, 300);
#endif
  ExpectServed(*server, "newcomer");
  EXPECT_EQ(held.StillOpen(Kind::Idle), 10000) << "idle connections were dropped before their keep-alive time";
}

// Readers whose window is full: their replies wait, and no I/O thread waits with them.
TEST_F(FrontEndUnderAttack, ReadersThatStopReadingHoldNoIoThread) {
  auto server = Start([](json& settings) {
    settings["limits"]["ioThreads"] = 1;
    settings["limits"]["threads"] = 2;
  });
  std::string token = LogIn(*Client(*server), "reader");
  std::string request = "GET /api/v1/user/info HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token + "\r\n\r\n";
  std::vector<std::unique_ptr<RawTlsClient>> stalled;
  for (int i = 0; i < 4; ++i) {
    stalled.push_back(std::make_unique<RawTlsClient>(server->Port(), certificates.caFile, 4096));
    ASSERT_TRUE(stalled.back()->Connected());
    EXPECT_GT(stalled.back()->SendUntilStalled(request, 1s), request.size()) << "the server read nothing";
  }
  ExpectServed(*server, "bystander");
}

TEST_F(FrontEndUnderAttack, AmbiguousOrOversizedRequestsAreRefused) {
  auto server = Start();
  std::string many;
  for (int i = 1; i < 100; ++i) many += "X-Header-" + std::to_string(i) + ": v\r\n";  // with Host, 100 headers
  struct Case {
    const char* name;
    std::string head;
    int status;
    bool closed;  // the server must end the connection after its reply
  } cases[] = {
      {"two different lengths",
       "POST /api/v1/user/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\n{}", 400, true},
      {"a length with chunked transfer",
       "POST /api/v1/user/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
       "0\r\n\r\n",
       400, false},
      {"101 headers", "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + many + "X-Header-100: v\r\n\r\n", 431, false},
      {"100 headers", "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + many + "\r\n", 200, false},
      // Refused from the head alone: the body is never sent.
      {"a 10 MB body that never comes",
       "POST /api/v1/user/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
       "10485760\r\n\r\n",
       413, false},
  };
  for (const Case& c : cases) {
    RawTlsClient client(server->Port(), certificates.caFile);
    ASSERT_TRUE(client.Connected()) << c.name;
    ASSERT_TRUE(client.Send(c.head)) << c.name;
    RawTlsClient::Reply reply = client.Read(5s);
    EXPECT_EQ(reply.status, c.status) << c.name << "\n" << reply.head;
    if (c.closed) {
      EXPECT_TRUE(client.ClosedWithin(5s)) << c.name;
    }
  }
  ExpectServed(*server, "after");
}

}  // namespace
}  // namespace woodspin::server::testing
