// The application menu and the opening of applications, driven from a fresh home as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "engine/layouts.h"
#include "platform/keyboard.h"
#include "tests/support/flow.h"

namespace zarn {
namespace {

using namespace engine::layout;
using platform::scan::kDown;
using platform::scan::kUp;
namespace fs = std::filesystem;

constexpr char kEsc[] = "\x1b";
constexpr char kReturn[] = "\r";

struct ApplicationMenu : ::testing::Test {
  test::Flow f;
  platform::ScriptKeyboard& keys = f.keys();

  Text dictionary_record(int n) {
    platform::RandomFile d(f.t.pf.home.path() / "ZRN20.DB", 64);
    return d.read(n);
  }
  // Types a value into the field at the cursor and accepts it.
  void enter(std::string_view v) {
    keys.type(v);
    keys.type(kReturn);
  }
  // From the first run's menu: name slot 1, no drive, a description, leave, confirm creation.
  void create_books() {
    enter("BOOKS");
    enter("");
    enter("MY BOOKS");
    keys.type(kEsc);
    keys.type(kReturn);  // "OK to Create (Y/N)..?" with its "Y"
  }
  // Leave ZARN from wherever the main menu is: Alt-F9 hands over to ZARNO with code 54.
  void leave_zarn() { keys.key(platform::scan::kAltF1 + 8); }
};

TEST_F(ApplicationMenu, FirstRunShowsTheMenuOnTheFirstSlot) {
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 8);
  EXPECT_EQ(f.t.pf.display.cursor_col(), 3);
  EXPECT_TRUE(fs::exists(f.t.pf.home.path() / "ZRN20.DB"));
  EXPECT_TRUE(fs::exists(f.t.pf.home.path() / "ZARN-SCR.T22"));
}

TEST_F(ApplicationMenu, RowsWrapBetween8And19) {
  keys.key(kUp);
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.pf.display.cursor_row(), 19);
  test::Flow g;
  g.keys().key(kUp);
  g.keys().key(kDown);
  g.keys().key(kDown);
  EXPECT_EQ(g.run(), std::nullopt);
  EXPECT_EQ(g.t.pf.display.cursor_row(), 9);
}

TEST_F(ApplicationMenu, NamingAndCreatingAnApplicationReachesTheMainMenu) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  AppSlot slot = AppSlot::parse(dictionary_record(6));
  EXPECT_EQ(slot.name, "BOOKS   ");
  EXPECT_EQ(slot.drive, ' ');
  EXPECT_EQ(trimmed(slot.description), "MY BOOKS");
  EXPECT_EQ(SystemRecord::parse(dictionary_record(2)).current_slot, 6);
  EXPECT_TRUE(fs::exists(f.t.pf.home.path() / "BOOKS.T22"));
  EXPECT_EQ(f.t.block().app_name, "BOOKS");
  EXPECT_EQ(f.t.block().date_from, 62);
  EXPECT_EQ(f.t.block().left_margin, 1);
  EXPECT_EQ(f.t.block().right_margin, 80);
  EXPECT_EQ(f.t.block().tab_stops, (Text{10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(f.running, ModuleKind::M);
}

TEST_F(ApplicationMenu, ANameTypedIntoAnEmptySlotKeepsItsNulDriveAndDescription) {
  enter("BOOKS");
  keys.type(kEsc);  // in the drive field: leave on this row
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(dictionary_record(6), Text("BOOKS   ") + Text(56, '\0'));
  EXPECT_TRUE(f.row_has(24, "BOOKS is a new application.")) << "no drive: the bare name";
}

TEST_F(ApplicationMenu, DecliningCreationLeavesTheEmptyFileAndComesBack) {
  enter("BOOKS");
  enter("");
  enter("");
  keys.type(kEsc);
  keys.type("x");   // rings the bell and asks again
  keys.type(kEsc);  // counts as "N"
  int bells_before = 0;
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_GE(f.t.pf.sound.bells(), bells_before + 1);
  EXPECT_EQ(f.running, ModuleKind::O);
  EXPECT_TRUE(f.t.block().app_name.empty());
  EXPECT_TRUE(fs::exists(f.t.pf.home.path() / "BOOKS.T22"));
  platform::RandomFile data(f.t.pf.home.path() / "BOOKS.T22", 256);
  EXPECT_EQ(int_at(data.read(1), 5), 0);      // still new: no record was ever prepared
  EXPECT_EQ(f.t.pf.display.cursor_row(), 8);  // back in the menu
}

TEST_F(ApplicationMenu, DriveLetters) {
  // "b" is stored as "B" without a probe; "q" names no drive and is refused; "c" is probed.
  enter("BOOKS");
  enter("q");
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "Disk Requested is Not Available Please Change ID !"));
  EXPECT_EQ(f.t.pf.display.cursor_col(), 15);  // the drive field again

  test::Flow g;
  g.keys().type("BOOKS\rb\r\r");
  g.keys().type(kEsc);
  g.keys().type(kEsc);  // decline creation: nothing more is needed of drive B here
  g.run();
  EXPECT_EQ(AppSlot::parse(platform::RandomFile(g.t.pf.home.path() / "ZRN20.DB", 64).read(6)).drive,
            'B');

  test::Flow h;
  fs::remove_all(h.t.pf.home.path() / "C");
  h.keys().type("BOOKS\rc\r");
  h.run();
  EXPECT_TRUE(h.row_has(24, "Disk Requested is Not Available"));
  fs::create_directories(h.t.pf.home.path() / "C");
  test::Flow k;
  k.keys().type("BOOKS\rc\r\r");
  k.keys().type(kEsc);
  k.keys().type(kEsc);
  k.run();
  EXPECT_EQ(AppSlot::parse(platform::RandomFile(k.t.pf.home.path() / "ZRN20.DB", 64).read(6)).drive,
            'C');
  EXPECT_FALSE(fs::exists(k.t.pf.home.path() / "C" / "ERR.TTT"));
}

TEST_F(ApplicationMenu, LeavingWritesTheMarkAndAuxFileNameAndAStartLandsInTheSameApplication) {
  create_books();
  leave_zarn();
  EXPECT_EQ(f.run(), 0);
  SystemRecord sys = SystemRecord::parse(dictionary_record(2));
  EXPECT_EQ(sys.left_mark, 'C');
  EXPECT_EQ(sys.aux_file_name, Text(14, ' '));

  // A second run on the same home opens BOOKS at once.
  test::Flow again;
  fs::copy(f.t.pf.home.path(), again.t.pf.home.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  EXPECT_EQ(again.run(), std::nullopt);
  EXPECT_EQ(again.t.block().app_name, "BOOKS");
  EXPECT_EQ(again.running, ModuleKind::M);
}

TEST_F(ApplicationMenu, BlankedNameEmptiesTheSlotAndEscOnAnEmptySlotReopensThePrevious) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  // State to be saved with BOOKS (a criterion on category 1 alone), and a collection of 120
  // entries: deleted thoughts, as BOOKS holds none.
  HandoverBlock& b = f.t.block();
  b.state_conditions[1] = Text(1, '\1');
  const Text collection(240, '\0');
  b.prior_list.clear();      // the selection is empty and parked
  b.collected = collection;  // the collection is the active list
  b.kept_list = "A";
  // F9 hands over to the application menu: down to the empty slot 2 and Esc there.
  b.function_code = 9;
  keys.key(kDown);
  keys.type(kEsc);
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_EQ(b.app_name, "BOOKS");
  EXPECT_EQ(b.state_conditions[1], Text(1, '\1'));
  EXPECT_EQ(b.collected.size(), 200u);  // the collection as saved: its first 100 entries
  EXPECT_EQ(f.running, ModuleKind::M);

  // Blank the name of slot 1 and leave on it: the slot is empty on disk.
  keys.key(platform::scan::kF1 + 8);
  keys.push(platform::ext_key(platform::scan::kDel));
  keys.type(kReturn);
  keys.type(kEsc);
  f.run_from(ModuleKind::M);
  EXPECT_EQ(dictionary_record(6), Text(1, kEmptySlotMark) + Text(63, '\0'));
}

TEST_F(ApplicationMenu, SavedPrintOptionsSurviveEvenWithOption1Off) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  HandoverBlock& b = f.t.block();
  EXPECT_EQ(b.print_options,
            (Text{0, 0, 1, 1, 1, 0, 0, static_cast<char>(231), 3, 1, 0, 0, 0, 66, 2, 5, 0, 0}));
  // The user's options: option 1 off (a NUL first byte), option 2 on.
  const Text mine = Text{0, 1, 0, 7, 0, 0, 0, 100, 0, 2, 0, 0, 0, 66, 2, 5, 0, 0};
  b.print_options = mine;
  b.function_code = 9;
  keys.type(kEsc);  // the application menu: Esc on BOOKS opens it again
  EXPECT_EQ(f.run_from(ModuleKind::O), std::nullopt);
  EXPECT_EQ(b.print_options, mine);
}

// The first application-state record a data file's header names; 0 when there is none.
int first_state_record(const Text& header) {
  const DataFileHeader h = DataFileHeader::parse(header.substr(0, kRecordLength));
  const HeaderEntry* e = h.find(kAppStateFile);
  return e ? e->first : 0;
}

// The two application-state records of BOOKS, part 1 and part 2, as they are on disk.
std::pair<Text, Text> state_records(const fs::path& home) {
  platform::RandomFile data(home / "BOOKS.T22", 256);
  const int p1 = first_state_record(data.read(1));
  if (p1 == 0) return {};
  Text part1 = data.read(p1).substr(0, 255);
  return {part1, data.read(AppStatePart1::parse(part1).part2).substr(0, 255)};
}

TEST_F(ApplicationMenu, AFirstOpeningWritesTwoLinkedStateRecords) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  auto [part1, part2] = state_records(f.t.pf.home.path());
  ASSERT_FALSE(part1.empty()) << "no application-state records";
  const Text state = Text(5, '\0') + int_text(62) + int_text(62) + Text(50, '\0');
  EXPECT_EQ(mid(part1, 1, 2), (Text{kAppStateFile, 1}));
  EXPECT_EQ(mid(part1, 5, 59), state);
  EXPECT_EQ(part2, pad(Text{kAppStateFile, 2, 0}, 255));
  // The alternate key values of a new application are the launcher's.
  EXPECT_EQ(f.t.block().alt_keys, mid(f.t.block().message_lines[3], 4));
  EXPECT_EQ(f.t.block().alt_keys.size(), 12u);
  EXPECT_TRUE(f.t.block().current_thought.empty());
}

TEST_F(ApplicationMenu, LeavingSavesTheStateByteForByte) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  HandoverBlock& b = f.t.block();
  b.state_conditions[2] = "AB";
  b.match_texts[3] = "XYZ";
  b.date_from = 0x1234;
  b.date_to = 62;
  b.left_margin = 5;
  b.right_margin = 70;
  b.alt_keys = "abcdefghijkl";
  b.tab_stops = Text{8, 16};
  b.select_index = 68;
  b.current_thought = int_text(0x0203) + "rest of the record";
  b.print_options = Text(17, '\1') + Text(1, '\2');
  b.prior_list = "A";  // the IDEAprobe selection is active; the collection is parked
  b.collected = int_text(9);
  b.kept_list = int_text(3) + int_text(4);
  b.function_code = 54;
  EXPECT_EQ(f.run_from(ModuleKind::O), 0);
  auto [part1, part2] = state_records(f.t.pf.home.path());
  Text want = Text{kAppStateFile, 1} + mid(part1, 3, 2) + Text{0, 2, 'A', 'B', 0, 0, 0} +
              int_text(0x1234) + int_text(62) + Text{0, 0, 3, 'X', 'Y', 'Z', 5, 70} +
              "abcdefghijkl" + Text{8, 16} + Text(10, '\0') + Text{68, 3, 2} + Text(17, '\1') +
              Text(1, '\2');
  EXPECT_EQ(part1, pad(want, 255));
  EXPECT_EQ(part2, pad(Text{kAppStateFile, 2, 4, 3, 0, 4, 0}, 255));
}

TEST_F(ApplicationMenu, TheImExportOptionsAndFileNameAreSavedWithTheStateAndLoadedAgain) {
  create_books();
  EXPECT_EQ(f.run(), std::nullopt);
  HandoverBlock& b = f.t.block();
  const Text options = Text{0, 0, 1, 0, 1, 1, 3, 1, 0, 0, 1} + int_text(300);
  b.ie_options = options;
  b.ie_file_name = "B:NOTES.TXT";
  b.function_code = 54;
  EXPECT_EQ(f.run_from(ModuleKind::O), 0);
  EXPECT_EQ(state_records(f.t.pf.home.path()).second,
            pad(Text{kAppStateFile, 2, 0, 'E'} + options + Text{11} + "B:NOTES.TXT", 255));
  b.ie_options.clear();
  b.ie_file_name.clear();
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(b.ie_options, options);
  EXPECT_EQ(b.ie_file_name, "B:NOTES.TXT");
}

TEST_F(ApplicationMenu, StartingZarngSavesTheStateFirst) {
  f.t.session.settings.zarng_command = "zarng";
  create_books();
  keys.key(platform::scan::kF1);  // a new thought in the editor, stored without categorizations
  keys.type("IDEA");
  keys.type(kEsc);
  keys.type("Y");
  keys.type(kEsc);
  keys.key(platform::scan::kF1 + 4);  // F5: collected
  keys.key(platform::scan::kAltF1 + 6);
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.t.session.exec_after, "zarng");
  const Text thought = mid(f.t.block().current_thought, kRecordNumberPos, 2);
  ASSERT_EQ(thought.size(), 2u);
  auto [part1, part2] = state_records(f.t.pf.home.path());
  EXPECT_EQ(AppStatePart2::parse(part2).collection, thought);
  EXPECT_EQ(AppStatePart1::parse(part1).current_thought, int_at(thought, 1));
}

TEST_F(ApplicationMenu, ADamagedLinkToPart2IsNeverWrittenThrough) {
  // The first state record links the wrong record as its second: the file header, or itself.
  for (int link : {1, 0}) {
    test::Flow g;
    g.keys().type("BOOKS\r\r\r\x1b\r");
    EXPECT_EQ(g.run(), std::nullopt);
    for (int n = 2; n <= 4; ++n) g.t.session.close_file(n);  // the data files, not the dictionary
    const fs::path data_file = g.t.pf.home.path() / "BOOKS.T22";
    Text before;
    {
      platform::RandomFile data(data_file, 256);
      const int p1 = first_state_record(data.read(1));
      ASSERT_GT(p1, 1);
      Text part1 = data.read(p1);
      set_int(part1, kStatePart2Pos, link == 0 ? p1 : link);
      data.write(p1, part1);
      for (int r = 1; r <= data.records(); ++r) before += data.read(r);
    }
    g.t.block().function_code = 54;
    g.run_from(ModuleKind::O);
    EXPECT_TRUE(g.row_has(24, "SYSTEM ERROR")) << link;
    platform::RandomFile data(data_file, 256);
    Text after;
    for (int r = 1; r <= data.records(); ++r) after += data.read(r);
    EXPECT_TRUE(after == before) << "the file was written through a damaged link " << link;
  }
}

TEST_F(ApplicationMenu, AFileThatIsNoApplicationLeadsBackToTheMenuUntouched) {
  // BOOKS is current, but its file is not one of ours (or its header is damaged): the next start
  // must reach the application menu, so that the user can choose another application.
  create_books();
  leave_zarn();
  EXPECT_EQ(f.run(), 0);
  const fs::path data_file = f.t.pf.home.path() / "BOOKS.T22";
  {
    platform::RandomFile data(data_file, 256);
    Text header = data.read(1);
    header[0] = 'x';
    data.write(1, header);
  }
  const auto size = fs::file_size(data_file);
  test::Flow again;
  fs::copy(f.t.pf.home.path(), again.t.pf.home.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  EXPECT_EQ(again.run(), std::nullopt);
  EXPECT_EQ(again.running, ModuleKind::O);
  EXPECT_TRUE(again.t.block().app_name.empty());
  EXPECT_EQ(again.t.pf.display.cursor_row(), 8);  // the application menu
  EXPECT_EQ(byte_at(platform::RandomFile(again.t.pf.home.path() / "BOOKS.T22", 256).read(1), 1),
            'x');
  EXPECT_EQ(fs::file_size(again.t.pf.home.path() / "BOOKS.T22"), size);
}

TEST_F(ApplicationMenu, TheScreenFormDatabaseIsNoApplication) {
  // Typed as a name it is refused, and the name field is edited again.
  enter("ZARN-SCR");
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "ZARN-SCR holds the screen forms; choose another name"));
  EXPECT_EQ(f.t.pf.display.cursor_row(), 8);
  EXPECT_EQ(f.t.pf.display.cursor_col(), 3);

  // A slot that names it already is not opened: its thoughts would go among the screen forms.
  test::Flow g;
  g.run();  // builds the dictionary and ZARN-SCR.T22
  g.t.session.close_all_files();
  const fs::path home = g.t.pf.home.path();
  {
    platform::RandomFile d(home / "ZRN20.DB", 64);
    d.write(6, pad("ZARN-SCR", 64));
    SystemRecord sys = SystemRecord::parse(d.read(2));
    sys.current_slot = 6;
    d.write(2, sys.bytes());
  }
  const auto size = fs::file_size(home / "ZARN-SCR.T22");
  test::Flow again;
  fs::copy(home, again.t.pf.home.path(),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  EXPECT_EQ(again.run(), std::nullopt);
  EXPECT_EQ(again.running, ModuleKind::O);
  EXPECT_TRUE(again.t.block().app_name.empty());
  EXPECT_EQ(again.t.pf.display.cursor_row(), 8);  // the application menu
  EXPECT_EQ(fs::file_size(again.t.pf.home.path() / "ZARN-SCR.T22"), size);
}

}  // namespace
}  // namespace zarn

namespace zarn {
namespace {

// Drive B is a diskette drive: opening an application there asks for its diskette first.
struct MountPrompt : ::testing::Test {
  test::Flow f;
  void name_books_on_b() { f.keys().type("BOOKS\rb\r\r\x1b"); }
};

TEST_F(MountPrompt, F10ShowsTheMountFormAndOtherExtendedKeysRing) {
  name_books_on_b();
  f.keys().key(platform::scan::kF1 + 9);
  f.keys().key(platform::scan::kUp);  // another extended key: a bell, the prompt stays
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_EQ(f.t.row(25), "Mount diskette for B:BOOKS and press RETURN; else press ESC.");
  EXPECT_NE(f.find_row("MOUNTING A DISKETTE"), 0) << "the MOUNT form is on the screen";
  EXPECT_EQ(f.t.row(2), "") << "the screen was cleared for the form";
  EXPECT_EQ(f.t.pf.sound.bells(), 1);
}

TEST_F(MountPrompt, XGoesOnAndEscGivesUp) {
  name_books_on_b();
  f.keys().type("x");
  EXPECT_EQ(f.run(), std::nullopt);
  EXPECT_TRUE(f.row_has(24, "B:BOOKS is a new application."));

  test::Flow g;
  g.keys().type("BOOKS\rb\r\r\x1b\x1b");
  EXPECT_EQ(g.run(), std::nullopt);
  EXPECT_EQ(g.running, ModuleKind::O);
  EXPECT_TRUE(g.t.block().app_name.empty());
  EXPECT_EQ(g.t.pf.display.cursor_row(), 8);  // the application menu again
}

}  // namespace
}  // namespace zarn
