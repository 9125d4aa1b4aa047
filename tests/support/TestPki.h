#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A certificate authority and a server certificate for 127.0.0.1 and
// localhost that it signed, written as PEM files into `folder` (made if missing).
struct TestPki {
  std::filesystem::path caFile;
  std::filesystem::path certFile;
  std::filesystem::path keyFile;
};
TestPki MakeTestPki(const std::filesystem::path& folder, const std::string& name);

// One PKI per name for the whole test program, made on first use in a
// temporary folder that goes at exit: for suites whose loopback servers may all
// present the same certificate.
const TestPki& SharedTestPki(const std::string& name);

}  // namespace testsupport
