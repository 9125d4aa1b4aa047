// How the front end treats connections: heads that could be read two ways, heads and bodies too
// large or too slow, idle and unfinished connections, how many connections it keeps, and a stop.
// Deadlines are set short and each close is awaited with a bounded poll on the socket.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "server/Crypto.h"
#include "tests/server/support/RawConnection.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/TestServer.h"

namespace woodspin::server::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A plain-HTTP test server (the parsing and the deadlines are the same as with TLS) with these limits.
std::function<void(json&)> PlainWith(json limits) {
  return [limits](json& settings) {
    settings["listen"]["plainHttp"] = true;
    if (limits.is_object()) settings["limits"].update(limits);
  };
}

std::string Health(const std::string& extraHeaders = "") {
  return "GET /api/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

std::string SpendHead(std::size_t length, const std::string& extraHeaders = "") {
  return "PUT /api/v1/user/money HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(length) + "\r\n" +
         extraHeaders + "\r\n";
}

std::string Code(const RawReply& reply) {
  json body = json::parse(reply.body, nullptr, false);
  return body.is_object() ? body["success"]["code"].get<std::string>() : "";
}

TEST(ConnectionLimits, HeadsThatCouldBeReadTwoWaysOrAreTooLargeAreRefusedAndTheConnectionClosed) {
  TestServer server(PlainWith({{"maxHeadBytes", 2048}, {"maxHeaders", 20}}));
  std::string manyHeaders;
  for (int i = 0; i < 21; ++i) manyHeaders += "X-" + std::to_string(i) + ": a\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
    const char* code;
  } cases[] = {
      {"two different lengths", SpendHead(3, "Content-Length: 4\r\n") + "{}xx", 400, "BAD_REQUEST"},
      {"length, then chunked", SpendHead(2, "Transfer-Encoding: chunked\r\n") + "{}", 400, "BAD_REQUEST"},
      {"chunked, then length",
       "PUT /api/v1/user/money HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n{}", 400,
       "BAD_REQUEST"},
      {"another coding, then length",
       "PUT /api/v1/user/money HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}", 400,
       "BAD_REQUEST"},
      {"chunked", "PUT /api/v1/user/money HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       411, "LENGTH_REQUIRED"},
      {"too many header fields", Health(manyHeaders), 431, "HEADERS_TOO_LARGE"},
      {"head over its size", Health("X-Big: " + std::string(3000, 'a') + "\r\n"), 431, "HEADERS_TOO_LARGE"},
      {"not HTTP", "HELLO\r\n\r\n", 400, "BAD_REQUEST"},
  };
  for (const Case& c : cases) {
    RawConnection connection(server.Port());
    connection.Send(c.request);
    RawReply reply = connection.ReadReply();
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(Code(reply), c.code) << c.name;
    EXPECT_EQ(reply.headers["connection"], "close") << c.name;
    EXPECT_TRUE(connection.WaitForClose()) << c.name;
  }
}

TEST(ConnectionLimits, HeadsWithinTheRulesAreServed) {
  TestServer server(PlainWith({{"maxHeadBytes", 2048}, {"maxHeaders", 20}}));
  std::string headers;
  for (int i = 0; i < 18; ++i) headers += "X-" + std::to_string(i) + ": a\r\n";  // with Host: 19 fields
  RawConnection connection(server.Port());
  // The same length twice says one thing; and a keep-alive connection serves one request after another.
  connection.Send(SpendHead(2, "Content-Length: 2\r\n") + "{}");
  EXPECT_EQ(connection.ReadReply().status, 401);
  connection.Send(Health(headers));
  RawReply reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.headers["connection"], "keep-alive");
}

TEST(ConnectionLimits, ADeclaredBodyOverTheLimitIsRefusedBeforeItArrives) {
  // The body's own deadline is long: the 413 must come from the head alone.
  TestServer server(PlainWith({{"bodySeconds", 600}, {"bodyMinBytesPerSecond", 1}}));
  RawConnection connection(server.Port());
  connection.Send(SpendHead(10 * 1024 * 1024));
  RawReply reply = connection.ReadReply();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(Code(reply), "BODY_TOO_LARGE");
  EXPECT_TRUE(connection.WaitForClose());
}

TEST(ConnectionLimits, ARequestSentEarlyWaitsForItsContinue) {
  TestServer server(PlainWith({}));
  RawConnection connection(server.Port());
  connection.Send(SpendHead(2, "Expect: 100-continue\r\n"));
  EXPECT_EQ(connection.ReadReply().status, 100);
  connection.Send("{}");
  EXPECT_EQ(connection.ReadReply().status, 401);
}

TEST(ConnectionLimits, EachPhaseHasItsDeadline) {
  TestServer server(PlainWith({{"headSeconds", 0.3}, {"bodySeconds", 0.3}, {"keepAliveSeconds", 0.3}}));
  TestServer slowBodies(PlainWith({{"bodySeconds", 600}, {"bodyMinBytesPerSecond", 100}}));

  // The head's deadline counts from its first byte, however steadily the rest drips in.
  RawConnection head(server.Port());
  EXPECT_TRUE(head.DripUntilClosed(Health("X-Pad: " + std::string(2000, 'a') + "\r\n"), 20ms));

  RawConnection body(server.Port());
  body.Send(SpendHead(4000));
  EXPECT_TRUE(body.DripUntilClosed(std::string(4000, ' '), 20ms));

  // Under the minimum rate: 40 bytes at 100 bytes a second get 1.4 s, not the 600 s cap.
  RawConnection slow(slowBodies.Port());
  slow.Send(SpendHead(40));
  EXPECT_TRUE(slow.DripUntilClosed(std::string(40, ' '), 300ms));

  // Idle: after its reply, a connection that sends nothing more is closed.
  RawConnection idle(server.Port());
  idle.Send(Health());
  EXPECT_EQ(idle.ReadReply().status, 200);
  EXPECT_TRUE(idle.WaitForClose());

  // A connection that never sends its first request is idle too.
  RawConnection silent(server.Port());
  EXPECT_TRUE(silent.WaitForClose());
}

TEST(ConnectionLimits, AClientThatStopsReadingIsCutOff) {
  TestServer server(PlainWith({{"writeSeconds", 0.3}}));
  // Replies of some 6 kB each: the account with a pushed game state.
  RawConnection setup(server.Port());
  std::string login = json{{"adsId", nullptr}, {"gamePackageId", kTestApp}, {"deviceId", "d"}, {"platform", 0},
                           {"adMode", true}}.dump();
  setup.Send("POST /api/v1/user/login HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(login.size()) +
             "\r\n\r\n" + login);
  std::string token = json::parse(setup.ReadReply().body)["data"]["accessToken"];
  std::string push = json{{"coin", 1}, {"exp", 1}, {"levelMapCurrent", 1}, {"highRecord", 1},
                          {"gameData", Base64Encode(std::string(2900, 'g'))}}.dump();
  setup.Send("PUT /api/v1/user HTTP/1.1\r\nHost: h\r\nAuthorization: Bearer " + token +
             "\r\nContent-Length: " + std::to_string(push.size()) + "\r\n\r\n" + push);
  ASSERT_EQ(setup.ReadReply().status, 200);

  // Many requests sent at once, and no reply read: the server's writes stall, then it gives up.
  RawConnection stalled(server.Port(), 4096);
  std::string info = "GET /api/v1/user/info HTTP/1.1\r\nHost: h\r\nAuthorization: Bearer " + token + "\r\n\r\n";
  std::string requests;
  for (int i = 0; i < 2000; ++i) requests += info;
  EXPECT_GT(stalled.SendWithoutWaiting(requests), 0u);
  EXPECT_TRUE(stalled.WaitForResetWithoutReading());
  // Others are served all along.
  RawConnection other(server.Port());
  other.Send(Health());
  EXPECT_EQ(other.ReadReply().status, 200);
}

TEST(ConnectionLimits, ATlsHandshakeThatNeverComesIsCutOff) {
  TestServer server([](json& settings) { settings["limits"]["handshakeSeconds"] = 0.3; });
  RawConnection connection(server.Port());
  ASSERT_TRUE(connection.Connected());
  EXPECT_TRUE(connection.WaitForClose());
  // A real client still gets through.
  EXPECT_EQ(Send(*server.Client(), "GET", "/api/v1/health").status, 200);
}

TEST(ConnectionLimits, ConnectionsOverTheLimitsAreClosedAtOnce) {
  struct Case {
    const char* name;
    json limits;
  } cases[] = {
      {"per address", {{"maxConnectionsPerAddress", 2}, {"maxConnections", 100}}},
      {"per process, with no limit per address", {{"maxConnectionsPerAddress", 0}, {"maxConnections", 2}}},
  };
  for (const Case& c : cases) {
    TestServer server(PlainWith(c.limits));
    auto first = std::make_unique<RawConnection>(server.Port());
    RawConnection second(server.Port());
    second.Send(Health());
    EXPECT_EQ(second.ReadReply().status, 200) << c.name;  // both are accepted by now
    RawConnection third(server.Port());
    EXPECT_TRUE(third.WaitForClose()) << c.name;
    EXPECT_TRUE(third.Received().empty()) << c.name;
    // A place given back is free again, once the server has seen the close.
    first.reset();
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
      RawConnection fourth(server.Port());
      fourth.Send(Health());
      status = fourth.ReadReply(100ms).status;
    }
    EXPECT_EQ(status, 200) << c.name;
  }
}

TEST(ConnectionLimits, PerAddressLimitOffServesManyConnectionsFromOneAddress) {
  TestServer server(PlainWith({{"maxConnectionsPerAddress", 0}}));
  std::vector<std::unique_ptr<RawConnection>> connections;
  for (int i = 0; i < 300; ++i) connections.push_back(std::make_unique<RawConnection>(server.Port()));
  for (auto& connection : connections) connection->Send(Health());
  for (auto& connection : connections) EXPECT_EQ(connection->ReadReply().status, 200);
}

// The real program on plain HTTP, with its settings and log in a folder of its own.
class PlainProgram {
 public:
  explicit PlainProgram(json limits) {
    json settings = ProcessSettings(certificates_, (folder_.Path() / "accounts.db").string());
    settings["listen"]["plainHttp"] = true;
    settings["limits"].update(limits);
    std::ofstream(folder_.Path() / "settings.json") << settings.dump();
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{ServerProgram(), "--settings", (folder_.Path() / "settings.json").string()},
        folder_.Path() / "server.log");
  }
  testsupport::ChildProcess& Process() { return *process_; }
  int Port() { return std::stoi(process_->WaitForLog(std::regex(R"(serving plain HTTP on 127\.0\.0\.1:(\d+))"))); }

 private:
  testsupport::TempFolder folder_;
  testsupport::TestPki certificates_ = testsupport::MakeTestPki(folder_.Path(), "server");
  std::unique_ptr<testsupport::ChildProcess> process_;
};

TEST(ConnectionLimits, TheProgramRaisesItsOpenFilesLimitToTheHardOne) {
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
  if (original.rlim_max <= 256) GTEST_SKIP() << "the hard limit on open files is too low to lower the soft one";
  // The program inherits a low soft limit from this process.
  rlimit lowered = original;
  lowered.rlim_cur = 256;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  PlainProgram program(json::object());
  ::setrlimit(RLIMIT_NOFILE, &original);
  program.Port();  // the limit is logged before serving begins
  EXPECT_NE(program.Process().Log().find("open files limit " + std::to_string(original.rlim_max) + "\n"),
            std::string::npos)
      << program.Process().Log();
}

// The real program on SIGTERM: stops accepting, closes idle connections, finishes the request under
// way (its reply says the connection closes) and exits 0.
TEST(ConnectionLimits, StopFinishesTheRequestUnderWayAndExitsZero) {
  PlainProgram program(json{{"stopSeconds", 30}});
  testsupport::ChildProcess& process = program.Process();
  int port = program.Port();

  RawConnection idle(port);
  idle.Send(Health());
  ASSERT_EQ(idle.ReadReply().status, 200);
  RawConnection underWay(port);
  std::string body = json{{"adsId", nullptr}, {"gamePackageId", kTestApp}, {"deviceId", "d"}, {"platform", 0},
                          {"adMode", true}}.dump();
  // Its continue shows that the server has the head and waits for the body.
  underWay.Send("POST /api/v1/user/login HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n");
  ASSERT_EQ(underWay.ReadReply().status, 100);
  underWay.Send(body.substr(0, 10));

  ASSERT_EQ(::kill(process.Pid(), SIGTERM), 0);
  process.WaitForLog(std::regex("(stopped accepting)"));
  EXPECT_TRUE(idle.WaitForClose());
  EXPECT_FALSE(RawConnection(port).Connected());
  underWay.Send(body.substr(10));
  RawReply reply = underWay.ReadReply();
  EXPECT_EQ(reply.status, 200) << process.Log();
  EXPECT_EQ(reply.headers["connection"], "close");
  EXPECT_EQ(process.WaitAtMost(10s), std::optional<int>(0)) << process.Log();
}

}  // namespace
}  // namespace woodspin::server::testing
