// How the shell commands end, run as the real zarn process: one rule for the exit status and the
// message of every command (a table of the cases where they used to disagree), and the commands on
// damaged data files, which end with status 3 and the file and the check command named, having
// done the rest of their work: never an abort, never a hang, never endless output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/dates.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/folder_platform.h"
#include "tests/support/test_platform.h"
#include "tests/support/zarn_process.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
namespace layout = engine::layout;

// An installation whose current application SHELF holds three thoughts, and whose second slot,
// NOTES, holds nothing yet (no data file).
struct Shelf {
  Shelf() {
    test::FolderPlatform pf(home());
    Session s(pf.platform());
    test::open_installation(s, "SHELF");
    test::AppBuilder app(s);
    first = app.add_thought(date_code(2001, 1, 1), {"First thought", "its second line"},
                            {{"AUTHOR", 'D', "ANNE"}, {"PAGES", 'C', "12"}});
    second = app.add_thought(date_code(2002, 2, 2), {"Second thought"}, {{"AUTHOR", 'D', "BEN"}});
    third = app.add_thought(date_code(2003, 3, 3), {"Third thought"});
    app.close();
    layout::AppSlot slot =
        layout::AppSlot::parse(engine::read_dictionary(s, layout::kFirstAppSlot));
    slot.name = pad("NOTES", 8);
    engine::write_dictionary(s, layout::kFirstAppSlot + 1, slot.bytes());
    s.close_all_files();
  }
  fs::path home() const { return dir.path(); }
  fs::path data() const { return home() / "SHELF.T22"; }
  test::ProcessResult zarn(const std::vector<std::string>& args) const {
    // Within these limits a damaged file is done with; past them a command hangs or repeats.
    return test::run_zarn_process(args, {{"ZARN_HOME", home().string()}}, {},
                                  {.seconds = 10, .output_bytes = 1 << 20});
  }
  // Writes bytes into record r of the data file from the 1-based position pos.
  void poke(int r, int pos, std::string_view bytes) const {
    std::fstream f(data(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(r - 1) * layout::kDataRecordLength + pos - 1);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The record of the date index's root, which is its only leaf here.
  int date_leaf() const {
    test::FolderPlatform pf(home());
    Session s(pf.platform());
    test::open_installation(s, "SHELF");
    test::AppBuilder app(s);
    app.rm().select_file(layout::kDateIndex);
    app.rm().read_first_record();
    const int r = app.rm().rec_no;
    app.close();
    s.close_all_files();
    return r;
  }

  test::TempDir dir;
  int first = 0, second = 0, third = 0;
};

std::string shown(const std::vector<std::string>& args) {
  std::string t;
  for (const auto& a : args) t += a + " ";
  return t;
}

// Every line of the error stream names the command: "zarn: COMMAND: ...".
void expect_named_lines(const std::string& err, const std::string& command) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("zarn: " + command + ": ", 0), 0u) << line;
}

TEST(CommandEndings, OneRuleForEveryCommand) {
  Shelf shelf;
  const fs::path folder = shelf.home() / "a-folder", empty = shelf.home() / "empty.txt";
  fs::create_directory(folder);
  std::ofstream(empty, std::ios::binary).flush();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // what the error stream holds; "" for nothing at all
  };
  const std::vector<Case> cases = {
      {{"find"}, 0, ""},
      {{"import", folder.string()}, 2, folder.string() + ": is a folder, not a file"},
      {{"import", (shelf.home() / "missing.txt").string()}, 2, "missing.txt: cannot be read"},
      {{"import", empty.string()}, 2, empty.string() + ": nothing could be imported"},
      {{"export", "--lines", "1-1000"}, 2, "--lines 1-1000: the last line is at most 999"},
      {{"export", "--lines", "1-0999"}, 0, ""},
      // An application that holds nothing yet is one without thoughts, as zarn apps counts it.
      {{"find", "--app", "NOTES"}, 1, "zarn: find: nothing found"},
      {{"find", "--app", "NOTES", "--json"}, 1, "zarn: find: nothing found"},
      {{"export", "--app", "NOTES"}, 1, "zarn: export: nothing to export"},
      {{"find", "--text", "nonesuch"}, 1, "zarn: find: nothing found"},
      {{"export", "--text", "nonesuch"}, 1, "zarn: export: nothing to export"},
      {{"export", "--current"}, 1, "zarn: export: there is no current thought in SHELF"},
      {{"find", "--app", "OTHER"}, 2, "zarn: find: --app OTHER: there is no application"},
      {{"print", "--app", "NOTES"}, 1, "zarn: print: nothing to print"},
      {{"print", "--text", "nonesuch"}, 1, "zarn: print: nothing to print"},
      {{"print", "--current"}, 1, "zarn: print: there is no current thought in SHELF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const test::ProcessResult r = shelf.zarn(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty()) EXPECT_EQ(r.err, "");
    else EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    expect_named_lines(r.err, c.args.front());
  }
  const test::ProcessResult apps = shelf.zarn({"apps"});
  EXPECT_EQ(apps.status, 0);
  EXPECT_NE(apps.out.find("\tNOTES\t" + (shelf.home() / "NOTES.T22").string() + "\t0\t"),
            std::string::npos)
      << apps.out;
  EXPECT_FALSE(fs::exists(shelf.home() / "NOTES.T22"));
}

// What the commands that read an application must show on a damaged file: status 3 and a message
// naming the file and the check command, the rest of their work done, within the limits.
void expect_damage_told(const Shelf& shelf, const std::vector<std::string>& args,
                        const std::string& told) {
  SCOPED_TRACE(shown(args));
  const test::ProcessResult r = shelf.zarn(args);
  EXPECT_FALSE(r.timed_out);
  EXPECT_FALSE(r.cut);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("check " + shelf.data().string()), std::string::npos) << r.err;
  expect_named_lines(r.err, args.front());
}

const std::vector<std::vector<std::string>> kReads = {{"find"},
                                                      {"find", "--json"},
                                                      {"find", "--text", "thought"},
                                                      {"export"},
                                                      {"export", "--format", "json"},
                                                      {"export", "--format", "csv"}};

TEST(CommandEndings, AThoughtThatCannotBeReadIsLeftOutAndTold) {
  Shelf shelf;
  // The second thought's record zeroed: its date-index entry names a record that is no thought.
  shelf.poke(shelf.second, 1, Text(layout::kDataRecordLength, '\0'));
  for (const auto& args : kReads) {
    expect_damage_told(shelf, args,
                       "SHELF.T22 is damaged: left out 1 thought(s) that could not be read "
                       "(record " +
                           std::to_string(shelf.second) + ")");
    const test::ProcessResult r = shelf.zarn(args);
    EXPECT_NE(r.out.find("First thought"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Third thought"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Second thought"), std::string::npos) << r.out;
  }
  // zarn print prints the others to its printer, ZARN_HOME/LPT1.PRN.
  expect_damage_told(shelf, {"print"}, "left out 1 thought(s) that could not be read");
  const std::string printed = test::file_contents(shelf.home() / "LPT1.PRN");
  EXPECT_NE(printed.find("First thought"), std::string::npos);
  EXPECT_NE(printed.find("Third thought"), std::string::npos);
  EXPECT_EQ(printed.find("Second thought"), std::string::npos);
}

TEST(CommandEndings, ACategorizationOfNoCategoryIsLeftOutAndTold) {
  Shelf shelf;
  // The first thought's first slot names category 200, which does not exist.
  shelf.poke(shelf.first, layout::kFirstSlotPos, chr(200));
  for (const auto& args : kReads) {
    expect_damage_told(shelf, args,
                       "left out 1 categorization(s) of a category that does not exist");
    EXPECT_NE(shelf.zarn(args).out.find("First thought"), std::string::npos);
  }
  // Without a category its title is the date's.
  EXPECT_NE(shelf.zarn({"find"}).out.find("01/01/2001\tDated 01/01/2001\tFirst thought"),
            std::string::npos);
}

TEST(CommandEndings, AnIndexOutOfOrderEndsInTheSystemErrorReport) {
  Shelf shelf;
  // The date index's first two entries swapped: a scan resumed at the second came back to the
  // first for ever.
  const int leaf = shelf.date_leaf();
  const int e = static_cast<int>(layout::DateEntry{}.bytes().size()), at = layout::kNodeEntriesPos;
  const std::string rec =
      test::file_contents(shelf.data())
          .substr(static_cast<std::size_t>((leaf - 1) * layout::kDataRecordLength),
                  layout::kRecordLength);
  shelf.poke(leaf, at, rec.substr(at - 1 + e, e) + rec.substr(at - 1, e));
  for (const auto& args : kReads)
    expect_damage_told(shelf, args, "SYSTEM ERROR:  CODE = 9340   MR = 71");
  expect_damage_told(shelf, {"print"}, "SYSTEM ERROR:  CODE = 9340   MR = 71");
  const test::ProcessResult apps = shelf.zarn({"apps"});
  EXPECT_EQ(apps.status, 0);
  EXPECT_NE(apps.out.find("\tSHELF\t" + shelf.data().string() + "\t-\t"), std::string::npos)
      << apps.out;
}

}  // namespace
}  // namespace zarn
