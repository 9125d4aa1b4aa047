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

}  // namespace testsupport
