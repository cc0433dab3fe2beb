/*
 * Holds an exclusive flock on ZARN.LCK for as long as the object lives.
 */
#include "apps/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zarn::app {

RunLock::RunLock(const std::filesystem::path& home) {
  auto path = home / "ZARN.LCK";
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw std::runtime_error("cannot open " + path.string() + ": " + std::strerror(errno));
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    // No destructor runs after a throwing constructor, hence the close here.
    fd_ = -1;
    throw std::runtime_error("another ZARN is already running on " + home.string() +
                             "; two at once would damage the data files");
  }
}

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace zarn::app
