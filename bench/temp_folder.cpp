#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "bench/index_store.h"

namespace zarn::bench {

namespace fs = std::filesystem;

// ZARN_BENCH_KEEP set: the folder stays after the run (its files can be compared between builds).
TempFolder::TempFolder() : keep_(::getenv("ZARN_BENCH_KEEP") != nullptr) {
  std::string tmpl = (fs::temp_directory_path() / "zarn-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  if (keep_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace zarn::bench
