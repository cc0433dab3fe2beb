// One ZARN at a time on a home folder: two runs writing the same data files would damage them.
#pragma once

#include <filesystem>

namespace zarn::app {

class RunLock {
 public:
  // Takes the lock file ZARN.LCK in home; throws std::runtime_error when another run holds it.
  explicit RunLock(const std::filesystem::path& home);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace zarn::app
