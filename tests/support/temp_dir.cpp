/*
 * Makes a uniquely named folder under the system's temporary folder and deletes the whole tree
 * with the object unless it is to be kept.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace zarn::test {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix, bool keep) : keep_(keep) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's, so path_ is taken from tmpl only afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  if (keep_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace zarn::test
