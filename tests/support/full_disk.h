// A full disk for a test: while a FullDisk lives, no file of the process may grow past the given
// size, so a write beyond it fails as it would on a full disk (EFBIG, which the platform reports
// as "DISK FULL"). Files already larger stay as they are.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace zarn::test {

class FullDisk {
 public:
  explicit FullDisk(std::size_t room);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  struct sigaction saved_action_ {};
};

}  // namespace zarn::test
