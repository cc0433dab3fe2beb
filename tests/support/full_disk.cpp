#include "tests/support/full_disk.h"

#include <stdexcept>

namespace zarn::test {

FullDisk::FullDisk(std::size_t room) {
  // Past the limit the kernel would stop the process with SIGXFSZ; ignored, the write fails.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (::sigaction(SIGXFSZ, &ignore, &saved_action_) != 0)
    throw std::runtime_error("sigaction failed");
  if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) throw std::runtime_error("getrlimit failed");
  rlimit limit = saved_;
  limit.rlim_cur = static_cast<rlim_t>(room);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

FullDisk::~FullDisk() {
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  ::sigaction(SIGXFSZ, &saved_action_, nullptr);
}

}  // namespace zarn::test
