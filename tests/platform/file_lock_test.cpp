// The advisory lock on a data file: writers exclude everyone, readers only writers; it binds other
// processes and other paths to the same file, lasts while the file itself is opened and closed,
// and follows the file that a rename puts under the path.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos.h"
#include "tests/support/test_platform.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using Kind = FileLock::Kind;

struct Pair {
  Kind held, wanted;
  bool granted;
};

class FileLocks : public ::testing::TestWithParam<Pair> {
 protected:
  test::TempDir dir;
  fs::path file = dir.path() / "BOOKS.T22";
};

TEST_P(FileLocks, AWriterExcludesEveryoneAReaderOnlyWriters) {
  const Pair p = GetParam();
  auto first = FileLock::take(file, Kind::Exclusive);  // creates the file
  ASSERT_NE(first, nullptr);
  first.reset();
  auto held = FileLock::take(file, p.held);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(FileLock::take(file, p.wanted) != nullptr, p.granted);
  held.reset();  // let go: anyone may have it now
  EXPECT_NE(FileLock::take(file, p.wanted), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileLocks,
                         ::testing::Values(Pair{Kind::Exclusive, Kind::Exclusive, false},
                                           Pair{Kind::Exclusive, Kind::Shared, false},
                                           Pair{Kind::Shared, Kind::Exclusive, false},
                                           Pair{Kind::Shared, Kind::Shared, true}));

TEST_F(FileLocks, ARecordFileOpenedAndClosedUnderTheLockKeepsIt) {
  auto lock = FileLock::take(file, Kind::Exclusive);
  ASSERT_NE(lock, nullptr);
  {
    platform::RandomFile f(file, 256);
    f.write(1, "x");
  }  // opened and closed again
  EXPECT_EQ(FileLock::take(file, Kind::Exclusive), nullptr);
}

TEST_F(FileLocks, AnotherPathToTheSameFolderIsTheSameFile) {
  fs::create_directory(dir.path() / "C");
  fs::create_directory_symlink(dir.path() / "C", dir.path() / "SAME");
  auto lock = FileLock::take(dir.path() / "C" / "BOOKS.T22", Kind::Exclusive);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(FileLock::take(dir.path() / "SAME" / "BOOKS.T22", Kind::Exclusive), nullptr);
}

TEST_F(FileLocks, AnotherProcessIsRefusedUntilTheHolderLetsGo) {
  auto lock = FileLock::take(file, Kind::Exclusive);
  ASSERT_NE(lock, nullptr);
  // The child's answer is its exit status: 0 refused, 1 granted.
  auto child_takes = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(FileLock::take(file, Kind::Exclusive) ? 1 : 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
  };
  EXPECT_FALSE(child_takes());
  lock.reset();
  EXPECT_TRUE(child_takes());
}

TEST_F(FileLocks, AFileRenamedOverThePathIsTheOneLocked) {
  {
    platform::RandomFile f(file, 256);
    f.write(1, "old");
  }
  const fs::path draft = dir.path() / "BOOKS.DRAFT.T22";
  auto draft_lock = FileLock::take(draft, Kind::Exclusive);
  ASSERT_NE(draft_lock, nullptr);
  fs::rename(draft, file);
  // The path now names the draft, which is still locked.
  EXPECT_EQ(FileLock::take(file, Kind::Exclusive), nullptr);
  draft_lock.reset();
  EXPECT_NE(FileLock::take(file, Kind::Exclusive), nullptr);
}

TEST_F(FileLocks, AReaderNeedsTheFileAWriterCreatesIt) {
  EXPECT_THROW(FileLock::take(file, Kind::Shared), platform::DosError);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(FileLock::take(file, Kind::Exclusive), nullptr);
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace zarn
