/*
 * Tests the check command through run_check_command, by its exit code and by what it writes to two
 * string streams. The cases expect 0 for a sound file, 1 when faults are found and 2 when the file
 * cannot be read or is held open. Small data files are built by hand in the fixture's home
 * directory, while tests that need a real application or dictionary drive a whole program run
 * through Flow.
 */
#include "apps/check_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/layouts.h"
#include "platform/journal.h"
#include "tests/support/flow.h"

namespace zarn::app {
namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

// Gives each test its own home directory with a small dictionary, and catches both output streams.
// The streams are not emptied between runs, so a test that runs the command twice sees the text of
// both unless it clears them.
struct CheckCommand : ::testing::Test {
  test::TempDir home;
  std::ostringstream out, err;

  void SetUp() override {
    ::setenv("ZARN_HOME", home.path().c_str(), 1);
    std::ofstream dict(home.path() / "ZRN20.DB", std::ios::binary);
    // Records are written in order, so each object's description stands at the place of its
    // number; numbers without a description here get 64 zero bytes to keep the later ones in
    // position.
    for (int n = 1; n <= 99; ++n) {
      if (n == kMainDataFile)
        dict << ObjectDescription::data_file(n, 256, 10, 10).dictionary_bytes();
      else if (n == kThoughtFile || n == kAppStateFile)
        dict << ObjectDescription::records(n, 22).dictionary_bytes();
      else dict << Text(64, '\0');
    }
  }
  // The environment belongs to the whole process, so the variable is removed before another test
  // can see it.
  void TearDown() override { ::unsetenv("ZARN_HOME"); }

  // Writes a file made of one 256-byte record, the header padded with zeros. The stream closes on
  // return, so the bytes are on disk before the command opens the file.
  fs::path data_file(const Text& header) {
    fs::path p = home.path() / "C" / "BOOKS.T22";
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << pad(header, 256, '\0');
    return p;
  }
  int run(const fs::path& p) { return run_check_command(p.string(), out, err); }
};

TEST_F(CheckCommand, SoundFileExitsZero) {
  EXPECT_EQ(run(data_file(DataFileHeader::fresh(22).bytes())), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("BOOKS.T22: sound"), std::string::npos) << out.str();
}

TEST_F(CheckCommand, FaultyFileExitsOneWithEachFault) {
  Text h = DataFileHeader::fresh(22).bytes();
  set_int(h, kFreeHeadPos, 7);  // a free list in a file that never had a record
  // Changes the file id from 22 to 25. With the free list above this makes two independent faults,
  // and the total checked below shows that neither hides the other nor adds a third.
  set_byte(h, kObjectPos, 25);
  EXPECT_EQ(run(data_file(h)), 1);
  std::string o = out.str();
  EXPECT_NE(o.find("header: byte 1 is 25, not the file id 22\n"), std::string::npos) << o;
  EXPECT_NE(o.find("header: the free list starts at record 7"), std::string::npos) << o;
  EXPECT_NE(o.find("BOOKS.T22: 2 faults"), std::string::npos) << o;
}

TEST_F(CheckCommand, AJournalLeftBehindIsReplayedFirstAndSaidSo) {
  // A file whose header a killed run had only in its journal: unsound alone, sound once replayed.
  const fs::path p = data_file(DataFileHeader::fresh(25).bytes());
  // The temporary stream is destroyed at the end of this statement, so the journal is complete on
  // disk before the run. Its one entry replaces record 1, the header with id 25, by a header with
  // id 22.
  std::ofstream(platform::journal_path(p), std::ios::binary)
      << platform::Journal::unit_bytes(3, 0, 256, {{1, DataFileHeader::fresh(22).bytes()}});
  EXPECT_EQ(run(p), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("zarn: replayed 1 unfinished step from the journal " +
                           platform::journal_path(p).string() + " and removed it\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("BOOKS.T22: sound"), std::string::npos) << out.str();
  // The journal has to be gone as well, or the next run would replay it again.
  EXPECT_FALSE(fs::exists(platform::journal_path(p)));
}

TEST_F(CheckCommand, WithoutADictionaryTheStandardDescriptionsServe) {
  // Removes the dictionary that SetUp wrote; the check must still succeed without it.
  fs::remove(home.path() / "ZRN20.DB");
  EXPECT_EQ(run(data_file(DataFileHeader::fresh(22).bytes())), 0) << out.str() << err.str();
}

TEST_F(CheckCommand, TheFileNameIsPrintedWithItsControlBytesEscaped) {
  const fs::path p = home.path() / "BOOKS\x1b]2;OWNED\x07.T22";
  fs::rename(data_file(DataFileHeader::fresh(22).bytes()), p);
  EXPECT_EQ(run(p), 0) << err.str();
  // The doubled backslashes look for the four visible characters of each escape, not for the
  // control byte itself.
  EXPECT_NE(out.str().find("BOOKS\\x1b]2;OWNED\\x07.T22: sound"), std::string::npos) << out.str();
  // Searches the whole output, so a raw escape byte in any other line would fail too.
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

// An application as ZARN leaves it on a first run: created, its state and category index made.
fs::path sound_application(test::Flow& f) {
  // The keys are queued before run, which consumes them.
  f.keys().type("BOOKS\r\r\r\x1b\r");
  f.run();
  // Closes the files first, since the command refuses a file that is still held open.
  f.t.session.close_all_files();
  return f.t.pf.home.path() / "BOOKS.T22";
}

TEST_F(CheckCommand, ADictionaryIsCheckedAsADictionary) {
  test::Flow f;
  sound_application(f);
  const fs::path dict = f.t.pf.home.path() / "ZRN20.DB";
  EXPECT_EQ(run(dict), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("ZRN20.DB: sound (a dictionary of 225 records, 1 application)"),
            std::string::npos)
      << out.str();

  // Every fault is listed: a description that differs, a slot with a drive that is no letter.
  fs::copy_file(test::fixture("capacity-zero.DB"), dict, fs::copy_options::overwrite_existing);
  {
    platform::RandomFile d(dict, 64);
    // The name is padded to eight characters, which puts the # in the ninth byte, where the drive
    // is read.
    d.write(7, "POEMS   #");
  }
  // Drops the first report, so the searches below see only the second run.
  out.str("");
  EXPECT_EQ(run(dict), 1);
  const std::string o = out.str();
  EXPECT_NE(o.find("its description of the category index (record 65) is not this ZARN's: node "
                   "capacity 0, not 255\n"),
            std::string::npos)
      << o;
  EXPECT_NE(
      o.find("application slot 2 (record 7) has the drive #, not a letter A to Z or a blank\n"),
      std::string::npos)
      << o;
  // The slot with the bad drive still counts as an application, hence 2.
  EXPECT_NE(o.find("ZRN20.DB: 2 faults (a dictionary of 225 records, 2 applications)"),
            std::string::npos)
      << o;
}

// The same altered dictionary is a fault when it is itself the file checked. Here it only
// describes the application, so the result stays 0 and the reason it was not used goes to the
// error stream.
TEST_F(CheckCommand, ADictionaryThatDiffersLeavesASoundApplicationSound) {
  test::Flow f;
  const fs::path books = sound_application(f);
  fs::copy_file(test::fixture("capacity-zero.DB"), home.path() / "ZRN20.DB",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(run(books), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("BOOKS.T22: sound"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("ZRN20.DB cannot be used (its description of the category index"),
            std::string::npos)
      << err.str();
}

TEST_F(CheckCommand, AFileAZarnHoldsOpenIsNotReadChecksMayRunSideBySide) {
  const fs::path p = data_file(DataFileHeader::fresh(22).bytes());
  {
    // The exclusive lock lasts to the end of this block; the shared one taken after it does not
    // stop the check.
    auto writer = platform::FileLock::take(p, platform::FileLock::Kind::Exclusive);
    EXPECT_EQ(run(p), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(p.string() + " is open in another ZARN"), std::string::npos)
        << err.str();
  }
  auto reader = platform::FileLock::take(p, platform::FileLock::Kind::Shared);
  EXPECT_EQ(run(p), 0) << err.str();
}

TEST_F(CheckCommand, TheJournalOfAFileAZarnHoldsIsLeftToThatZarn) {
  const fs::path p = data_file(DataFileHeader::fresh(25).bytes());
  const std::string unit =
      platform::Journal::unit_bytes(3, 0, 256, {{1, DataFileHeader::fresh(22).bytes()}});
  std::ofstream(platform::journal_path(p), std::ios::binary) << unit;
  // Both files are compared byte for byte after the refused run, to show that the journal was
  // neither applied nor removed.
  const std::string before = test::file_contents(p);
  {
    // A reader beside the journal is refused too: replaying needs the file alone.
    auto reader = platform::FileLock::take(p, platform::FileLock::Kind::Shared);
    EXPECT_EQ(run(p), 2);
    EXPECT_NE(err.str().find(p.string() + " is open in another ZARN"), std::string::npos)
        << err.str();
  }
  EXPECT_EQ(test::file_contents(p), before);
  EXPECT_EQ(test::file_contents(platform::journal_path(p)), unit);
}

TEST_F(CheckCommand, UnreadableFileExitsTwo) {
  EXPECT_EQ(run(home.path() / "NONE.T22"), 2);
  EXPECT_NE(err.str().find("cannot be read: no such file"), std::string::npos) << err.str();
  // A directory exists but is no readable file, and gives the same exit code as a missing one.
  EXPECT_EQ(run(home.path()), 2);
}

}  // namespace
}  // namespace zarn::app
