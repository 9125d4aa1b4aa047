#pragma once
#include <filesystem>

namespace woodspin::server::testing {

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, written as PEM files into `folder`.
struct TestCertificates {
  std::filesystem::path caCertificate;
  std::filesystem::path serverCertificate;
  std::filesystem::path serverKey;
};

TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace woodspin::server::testing
