// Sequential text files of the DOS layer: lines in and out, and failures reported in plain words
// with the file left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/dos.h"
#include "platform/file_layer.h"
#include "tests/support/full_disk.h"
#include "tests/support/test_platform.h"

namespace zarn::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder with a Dos rooted in it. home is declared before dos
// because dos is built from home.path(), and members are initialised in the order of declaration.
// The helpers reach the disk past the Dos layer, so a check of the bytes does not lean on the code
// being tested.
struct DosTextFiles : ::testing::Test {
  test::TempDir home;
  Dos dos{home.path()};

  fs::path path(std::string_view name) const { return home.path() / std::string(name); }
  void write_bytes(std::string_view name, std::string_view bytes) const {
    // The stream is a temporary, so the bytes are flushed and the file closed by the end of this
    // statement, before a test goes on to open it.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string bytes_of(std::string_view name) const { return test::file_contents(path(name)); }
  // Files in the folder other than the ones named: drafts left behind.
  std::vector<std::string> others(std::initializer_list<std::string_view> names) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(home.path())) {
      const std::string n = e.path().filename().string();
      // A listed name that is not in the folder does no harm: the list only filters what is found.
      if (std::find(names.begin(), names.end(), n) == names.end()) found.push_back(n);
    }
    return found;
  }
  // The words of the error that op throws.
  template <class Op>
  std::string words_of(Op op) {
    // Only a DosError is turned into words; another exception passes through and fails the test.
    // When nothing is thrown, the failure is recorded and the empty result also fails the caller's
    // comparison.
    try {
      op();
    } catch (const DosError& e) {
      return dos_error_words(e);
    }
    ADD_FAILURE() << "no DosError";
    return {};
  }
};

TEST_F(DosTextFiles, LinesGoOutWithCrLfAndComeBackFromAnyLineEnd) {
  {
    auto out = dos.open_output("NOTES.TXT");
    out->write_line("one");
    out->write_line("");
    out->write_line("three");
    out->close();
  }
  EXPECT_EQ(bytes_of("NOTES.TXT"), "one\r\n\r\nthree\r\n");

  // A long file read in pieces, with a CR LF across the edge of a piece and Ctrl-Z characters
  // padding its end.
  std::string big;
  std::vector<Text> expected;
  for (int i = 0; big.size() < 200000; ++i) {
    Text l = "line " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    big += l + (i % 2 ? "\n" : "\r\n");
    expected.push_back(l);
  }
  // The text already ends with a line end, and expected has no entry for the padding, so eof()
  // must turn true at the Ctrl-Z characters rather than yield one more line.
  write_bytes("BIG.TXT", big + std::string(3, '\x1a'));
  auto in = dos.open_input("BIG.TXT");
  std::vector<Text> lines;
  while (!in->eof()) lines.push_back(in->read_line());
  EXPECT_EQ(lines, expected);
  // Reading on past the end gives an empty line, not an error.
  EXPECT_EQ(in->read_line(), "");
}

TEST_F(DosTextFiles, ReplacingAFileKeepsItsPermissionsAndLeavesNoDraft) {
  write_bytes("NOTES.TXT", "old\r\n");
  fs::permissions(path("NOTES.TXT"), fs::perms::owner_read | fs::perms::owner_write);
  {
    auto out = dos.open_output("NOTES.TXT");
    out->write_line("new");
    EXPECT_EQ(bytes_of("NOTES.TXT"), "old\r\n");  // the file changes only when it is complete
    out->close();
  }
  EXPECT_EQ(bytes_of("NOTES.TXT"), "new\r\n");
  // The mask keeps the nine read, write and execute bits and leaves out the set-id and sticky
  // bits.
  EXPECT_EQ(fs::status(path("NOTES.TXT")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(others({"NOTES.TXT", "A", "B", "C"}).empty());

  // An output given up before close() changes nothing.
  {
    auto out = dos.open_output("NOTES.TXT");
    out->write_line("lost");
  }
  EXPECT_EQ(bytes_of("NOTES.TXT"), "new\r\n");
  EXPECT_TRUE(others({"NOTES.TXT", "A", "B", "C"}).empty());
}

TEST_F(DosTextFiles, AFullDiskLeavesTheFileAsItWas) {
  write_bytes("NOTES.TXT", "the old text\r\n");
  std::string words;
  {
    test::FullDisk full(64);
    // Opening, writing and closing all sit inside the operation, so the error counts whichever of
    // them reports it. The text comes to 100 lines of 26 bytes, 2600 in all.
    words = words_of([&] {
      auto out = dos.open_output("NOTES.TXT");
      for (int i = 0; i < 100; ++i) out->write_line("a line that does not fit");
      out->close();
    });
  }
  EXPECT_EQ(words, "DISK FULL");
  EXPECT_EQ(bytes_of("NOTES.TXT"), "the old text\r\n");
  EXPECT_TRUE(others({"NOTES.TXT"}).empty());
}

TEST_F(DosTextFiles, AFailedSyncOrRenameLeavesTheFileAsItWas) {
  using file_layer::FaultPlan;
  using file_layer::Op;
  // The two Rename cases differ only in the error number, which shows that the words follow the
  // cause and not the operation that failed.
  const struct {
    Op op;
    int error;
    const char* words;
  } cases[] = {{Op::Sync, EIO, "DISK ERROR"},
               {Op::Rename, ENOSPC, "DISK FULL"},
               {Op::Rename, EROFS, "WRITE PROTECTED"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    write_bytes("NOTES.TXT", "the old text\r\n");
    // Armed only after the old text is on disk, so that the fault meets the replacement and not
    // the set-up.
    file_layer::arm(FaultPlan::fail_at(c.op, 1, c.error));
    const std::string words = words_of([&] {
      auto out = dos.open_output("NOTES.TXT");
      out->write_line("the new text");
      out->close();
    });
    file_layer::disarm();
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(bytes_of("NOTES.TXT"), "the old text\r\n");
    EXPECT_TRUE(others({"NOTES.TXT"}).empty());
  }
}

TEST_F(DosTextFiles, FailuresAreToldInTheWordsOfAnErrorLine) {
  fs::create_directory(path("FOLDER.TXT"));
  EXPECT_EQ(words_of([&] { dos.open_input("NONE.TXT"); }), "NO SUCH FILE");
  EXPECT_EQ(words_of([&] { dos.remove("NONE.TXT"); }), "NO SUCH FILE");
  EXPECT_EQ(words_of([&] { dos.open_output("Q:NOTES.TXT"); }), "DRIVE NOT AVAILABLE");
  EXPECT_EQ(words_of([&] { dos.open_output("..\\NOTES.TXT"); }), "BAD FILE NAME");
  // On POSIX systems a folder can be opened for reading and fails only when read, hence the eof()
  // call inside the operation.
  EXPECT_EQ(words_of([&] {
              auto in = dos.open_input("FOLDER.TXT");
              in->eof();
            }),
            "NOT A FILE");
  EXPECT_EQ(words_of([&] {
              auto out = dos.open_output("FOLDER.TXT");
              out->write_line("text");
              out->close();
            }),
            "NOT A FILE");
  EXPECT_TRUE(fs::is_directory(path("FOLDER.TXT")));
  EXPECT_TRUE(others({"FOLDER.TXT"}).empty());
}

}  // namespace
}  // namespace zarn::platform
