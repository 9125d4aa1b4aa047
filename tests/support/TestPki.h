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

// A fresh private folder under the system's temporary folder; removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
