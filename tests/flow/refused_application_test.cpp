// An application that cannot be opened: the application menu comes back and says why on its
// message rows, naming the drive, the name or the file; a file that is not ours or is damaged is
// left as it is and never offered as a new application.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "engine/layouts.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

using namespace engine::layout;
namespace fs = std::filesystem;

std::string bytes_of(const fs::path& p) { return test::file_contents(p); }

struct Case {
  const char* what;
  Text name;                           // of slot 1, the current application
  char drive;                          // its drive letter, or a blank
  const char* fixture;                 // the file put in place as its main data file, or none
  std::map<char, std::string> drives;  // drive letters mapped to folders of the home folder
  Text keys;                           // typed before the file is opened (the mount prompt)
  const char* error;                   // the message of the error line
  const char* detail;                  // how row 25 begins
};

const Case kCases[] = {
    {"a file that is not ours",
     "BOOKS",
     ' ',
     "not-zarn.T22",
     {},
     "",
     "BOOKS.T22 is not a ZARN application",
     "Nothing was changed. To see why: zarn --check "},
    {"records the header does not count",
     "BOOKS",
     ' ',
     "uncounted-records.T22",
     {},
     "",
     "BOOKS.T22 is damaged: records its header does not count",
     "Nothing was changed. To see why: zarn --check "},
    {"a file cut inside its header",
     "BOOKS",
     ' ',
     "cut-in-header.T22",
     {},
     "",
     "BOOKS.T22 is cut short inside its header",
     "Nothing was changed. To see why: zarn --check "},
    {"a file cut short",
     "BOOKS",
     ' ',
     "cut-short.T22",
     {},
     "",
     "BOOKS.T22 is cut short: its header counts 42 records",
     "Nothing was changed. To see why: zarn --check "},
    {"drive C named as a folder that is not there",
     "BOOKS",
     'C',
     nullptr,
     {{'C', "gone"}},
     "",
     "Disk Requested is Not Available Please Change ID !",
     "Drive C: is the folder "},
    {"a diskette drive named as a folder that is not there",
     "FLOPPY",
     'A',
     nullptr,
     {{'A', "gone"}},
     "\r",
     "Disk Requested is Not Available Please Change ID !",
     "Drive A: is the folder "},
    {"a drive letter DOS does not know",
     "BOOKS",
     'Q',
     nullptr,
     {},
     "",
     "Disk Requested is Not Available Please Change ID !",
     "Drive Q: is not known here: ZARN_DRIVE_Q names its folder"},
    {"a name that climbs out of its drive",
     "../UP",
     ' ',
     nullptr,
     {},
     "",
     "Disk Requested is Not Available Please Change ID !",
     "\"../UP.T22\" cannot be the name of a file"},
    {"the screen-form database",
     "ZARN-SCR",
     ' ',
     nullptr,
     {},
     "",
     "ZARN-SCR holds the screen forms; choose another name",
     ""},
};

class Refused : public ::testing::TestWithParam<Case> {};

TEST_P(Refused, TheMenuSaysWhyAndTheFileIsLeftAsItIs) {
  const Case& c = GetParam();
  test::Flow f;
  const fs::path home = f.t.pf.home.path();
  ASSERT_EQ(f.run(), std::nullopt);  // builds the dictionary and ZARN-SCR.T22
  f.t.session.close_all_files();
  {
    platform::RandomFile d(home / "ZRN20.DB", 64);
    d.write(6, pad(c.name, 8) + Text(1, c.drive) + pad("", 53) + Text(2, '\0'));
    SystemRecord sys = SystemRecord::parse(d.read(2));
    sys.current_slot = 6;
    d.write(2, sys.bytes());
  }
  std::map<char, fs::path> drives;
  for (const auto& [d, folder] : c.drives) drives[d] = home / folder;
  f.t.pf.dos = platform::Dos(home, drives);
  const fs::path file = home / (c.name + ".T22");
  if (c.fixture) fs::copy_file(test::fixture(c.fixture), file);
  const std::string before = c.fixture ? bytes_of(file) : std::string();

  f.keys().type(c.keys);
  f.keys().type("X");  // typed into the name field: the message stays while the field is edited
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.running, ModuleKind::O) << c.what;
  EXPECT_EQ(f.t.pf.display.cursor_row(), 8) << c.what << ": the application menu";
  EXPECT_NE(f.find_row("APPLICATIONS"), 0) << c.what;
  EXPECT_EQ(f.t.row(24), std::string("ERROR >>> ") + c.error) << c.what;
  EXPECT_EQ(f.t.row(25).rfind(c.detail, 0), 0u)
      << c.what << ": row 25 is \"" << f.t.row(25) << "\"";
  EXPECT_EQ(f.find_row("is a new application"), 0) << c.what;
  EXPECT_EQ(mid(f.t.row(8), 3, 8), pad("X", 8)) << c.what;
  if (c.fixture) {
    EXPECT_TRUE(bytes_of(file) == before) << c.what << ": the file was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Applications, Refused, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return test::case_name(i.param.what); });

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

TEST(DamagedState, ValuesThatCannotBeRightAreResetAndTheUserIsToldOnce) {
  // Saved: current thought -1, margins 200 and 10, tab stops 50 and 20, search index 99, print
  // options that print nothing on pages of 0 lines, a collection listing the header and thought 5.
  test::Flow f;
  const fs::path home = f.t.pf.home.path();
  ASSERT_EQ(f.run(), std::nullopt);
  f.t.session.close_all_files();
  {
    platform::RandomFile d(home / "ZRN20.DB", 64);
    d.write(6, pad("BOOKS", 64, ' '));
    SystemRecord sys = SystemRecord::parse(d.read(2));
    sys.current_slot = 6;
    d.write(2, sys.bytes());
  }
  fs::copy_file(test::fixture("state-out-of-range.T22"), home / "BOOKS.T22");

  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.row(24).rfind(
                "ERROR >>> Saved values of BOOKS were reset: the margins, the tab stops", 0),
            0u)
      << f.t.row(24);
  EXPECT_EQ(f.t.row(25), "They could not be right; the defaults are used. Press a key to go on.");
  HandoverBlock& b = f.t.block();
  EXPECT_TRUE(b.current_thought.empty());
  EXPECT_EQ(b.left_margin, 1);
  EXPECT_EQ(b.right_margin, 80);
  EXPECT_EQ(b.tab_stops, (Text{10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(b.select_index, 0);
  EXPECT_EQ(mid(b.print_options, print_pos::kAll, 5), (Text{1, 0, 0, 0, 66}));
  EXPECT_EQ(b.collected, int_text(5)) << "the collection keeps its thought only";

  // Started again (nothing was saved yet): told again; a key goes on to the main menu, where F7
  // finds no current thought to categorize; leaving saves the repaired values.
  f.keys().type(" ");
  f.keys().key(platform::scan::kF1 + 6);
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.row(24), "ERROR >>> NO CURRENT THOUGHT");
  f.keys().key(platform::scan::kAltF1 + 8);
  EXPECT_EQ(f.run_from(ModuleKind::M), 0);

  // Opened again: nothing more is said.
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.running, ModuleKind::M);
  EXPECT_EQ(f.t.row(24).find("Saved values"), std::string::npos) << f.t.row(24);
  EXPECT_EQ(f.t.block().left_margin, 1);
  EXPECT_EQ(f.t.block().collected, int_text(5));
}

}  // namespace
}  // namespace zarn
