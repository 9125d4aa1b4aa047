/*
 * Creates a uniquely named directory and deletes it with its contents on destruction, ignoring
 * removal errors.
 */
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

namespace testsupport {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "woodspin-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder under " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
