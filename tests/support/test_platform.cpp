/*
 * Sets up the drive folders of a test home and reads fixtures, files and descriptors as raw bytes.
 */
#include "tests/support/test_platform.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace zarn::test {

namespace fs = std::filesystem;

TestPlatform::TestPlatform() : dos(home.path()) {
  for (const char* d : {"A", "B", "C"}) fs::create_directories(home.path() / d);
}

fs::path fixture(std::string_view name) { return fs::path(ZARN_FIXTURES) / std::string(name); }

// A result of 0 (end of stream) and of -1 (nothing waiting, or an error) both end the loop, so
// what was read so far is returned.
std::string waiting_bytes(int fd) {
  std::string s;
  char buf[8192];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

std::string file_contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zarn::test
