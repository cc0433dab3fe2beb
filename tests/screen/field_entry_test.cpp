/*
 * Feeds scripted keys to the field editor and checks the value, result code, bells and screen it
 * leaves. field_entry edits the Field in place: it reads value, length, flags and position, then
 * writes back value and result and clears the flags. A script that runs out inside the field
 * throws, which the tests use to look at the screen in the middle of an edit. Module kinds M, O
 * and R differ in how they treat overlong values, the first key, Esc and Alt-F9.
 */
#include "screen/field_entry.h"

#include "kernel/transfer.h"
#include "screen/video.h"
#include "tests/screen/screen_test_support.h"

namespace zarn::screen::test {
namespace {

namespace scan = platform::scan;

class FieldEntry : public ScreenTest {
 protected:
  // Runs field entry on f with the keys; false when the keys ran out inside the field (the screen
  // then shows the field as it was at that moment).
  bool run(Field& f, std::initializer_list<Text> ks) {
    // The queue belongs to the fixture, so keys not consumed by one run would be read by the next.
    keys(ks);
    try {
      field_entry(*scr, f);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  // Row 10 and column 20 are the place where most screen checks look, so these defaults and those
  // checks must change together. The display width is not a parameter; a test that needs one sets
  // it on the returned Field.
  static Field field(Text value, int length, int flags = 0, int r = 10, int c = 20) {
    Field f;
    f.value = std::move(value);
    f.length = length;
    f.flags = flags;
    f.row = r;
    f.col = c;
    return f;
  }
};

// Whole flows: the keys, the value and result code they leave.
TEST_F(FieldEntry, Flows) {
  struct Case {
    const char* name;
    // A typing key pressed first replaces the whole starting value ("ABC" then X gives "X"), but
    // after a cursor key it overwrites one character: Right then X gives "AXC".
    Text value;
    // kNumeric filters single keys and does not check the number as a whole: "1+ .2" is accepted,
    // so the value may still fail to parse.
    int length, flags;
    // Esc and Down work in two steps once the value has changed: the first press restores the
    // starting value, the second leaves the field. On an unchanged value one press leaves.
    // Backspace just moves left: after two Rights in "ABC" it returns to position 2, where X
    // overwrites the B.
    std::vector<Text> keys;
    Text expect;
    // 0 means accepted, by Return, End, Ctrl-J or auto-accept; 1 is Esc, 2 is Down and 8 is Up.
    int result;
    // A refused key or a refused Return rings once and editing goes on. After a refused full entry
    // typing starts again at position 1, which is why "12", Return, "1234" ends as "1234" with one
    // bell.
    int bells;
  } cases[] = {
      {"first key replaces", "ABC", 5, 0, {"X", kReturn}, "X", 0, 0},
      {"right then type", "ABC", 5, 0, {key(scan::kRight), "X", kReturn}, "AXC", 0, 0},
      {"upper case", "", 5, 0, {"a", "b", kReturn}, "AB", 0, 0},
      {"keep lower case", "", 5, kKeepCase, {"a", "B", kReturn}, "aB", 0, 0},
      {"auto-accept", "", 2, kAutoAccept, {"n", "o"}, "NO", 0, 0},
      {"typing past the end beeps", "", 2, 0, {"a", "b", "c", kReturn}, "AB", 0, 1},
      {"left at position 1 beeps", "AB", 3, 0, {key(scan::kLeft), "\b", kReturn}, "AB", 0, 2},
      {"right stops at the last position",
       "AB",
       2,
       0,
       {key(scan::kRight), key(scan::kRight), "Z", kReturn},
       "AZ",
       0,
       1},
      {"left does not delete",
       "ABC",
       5,
       0,
       {key(scan::kRight), key(scan::kRight), "\b", "X", kReturn},
       "AXC",
       0,
       0},
      {"minus at 1", "", 5, kNumeric, {"-", "5", kReturn}, "-5", 0, 0},
      {"minus at 2 beeps", "", 5, kNumeric, {"5", "-", kReturn}, "5", 0, 1},
      {"plus, blank and point anywhere",
       "",
       6,
       kNumeric,
       {"1", "+", " ", ".", "2", kReturn},
       "1+ .2",
       0,
       0},
      {"letter at 2 beeps", "", 5, kNumeric, {"1", "x", kReturn}, "1", 0, 1},
      {"leading blank dropped", " 12", 5, kNumeric, {kEsc}, "12", 1, 0},
      {"esc unchanged", "ABC", 5, 0, {kEsc}, "ABC", 1, 0},
      {"esc undoes then leaves", "ABC", 5, 0, {"X", kEsc, kEsc}, "ABC", 1, 0},
      {"up", "ABC", 5, 0, {key(scan::kUp)}, "ABC", 8, 0},
      {"down undoes then leaves",
       "ABC",
       5,
       0,
       {"Q", key(scan::kDown), key(scan::kDown)},
       "ABC",
       2,
       0},
      {"del empties", "ABCDE", 5, 0, {key(scan::kDel), kReturn}, "", 0, 0},
      {"del then type", "ABCDE", 5, 0, {key(scan::kDel), "Z", kReturn}, "Z", 0, 0},
      {"end cuts at the cursor",
       "ABCDE",
       5,
       0,
       {key(scan::kRight), key(scan::kRight), key(scan::kEnd)},
       "AB",
       0,
       0},
      {"ctrl-j cuts at the cursor", "ABCDE", 5, 0, {key(scan::kRight), "\n"}, "A", 0, 0},
      {"full entry empty", "", 4, kFullEntry, {kReturn}, "", 0, 0},
      {"full entry refused then full",
       "",
       4,
       kFullEntry,
       {"1", "2", kReturn, "1", "2", "3", "4", kReturn},
       "1234",
       0,
       1},
      {"entry required", "", 3, kEntryRequired, {kReturn, "Q", kReturn}, "Q", 0, 1},
      {"other keys beep",
       "AB",
       3,
       0,
       {"\t", key(scan::kPgUp), key(scan::kAltF1 + 8), kReturn},
       "AB",
       0,
       3},
      {"nul inside the value ends it", Text("AB\0CD", 5), 5, 0, {kReturn}, "AB", 0, 0},
  };
  for (auto& c : cases) {
    make(ModuleKind::M);
    // The sound log is cleared so that bells() counts this case alone.
    ts.pf.sound.events.clear();
    Field f = field(c.value, c.length, c.flags);
    for (auto& k : c.keys) ts.pf.keys.push(k);
    // A case with too few keys would throw here instead of leaving the field.
    ASSERT_NO_THROW(field_entry(*scr, f)) << c.name;
    EXPECT_EQ(f.value, c.expect) << c.name;
    EXPECT_EQ(f.result, c.result) << c.name;
    EXPECT_EQ(bells(), c.bells) << c.name;
    // Flags last for one entry, so a caller that uses the same Field again must set them again.
    EXPECT_EQ(f.flags, 0) << c.name;
    // Leftover keys would mean that the field ended too early, and they would spill into the next
    // case.
    EXPECT_TRUE(ts.pf.keys.empty()) << c.name;
  }
}

TEST_F(FieldEntry, FirstKeyBlanksTheFieldAndColoursTellTheState) {
  Field f = field("ABC", 5);
  // Without a Return the script ends inside the field, so the checks below see the editing state.
  ASSERT_FALSE(run(f, {"X"}));
  EXPECT_EQ(cells(10, 20, 5), "X    ");
  EXPECT_TRUE(attrs(10, 20, 5, 0x70));  // reverse video while editing
  EXPECT_EQ(d().cursor_col(), 21);
  EXPECT_TRUE(d().cursor_visible());

  make(ModuleKind::M);
  f = field("ABC", 5);
  ASSERT_TRUE(run(f, {kReturn}));
  EXPECT_EQ(cells(10, 20, 5), "ABC  ");
  EXPECT_TRUE(attrs(10, 20, 5, 10));  // the result in 10 on 0, which stays the print colour
  EXPECT_EQ(d().print_attribute(), 10);
  EXPECT_FALSE(d().cursor_visible());
}

TEST_F(FieldEntry, MessagesOnTheErrorLine) {
  Field f = field("", 5, kNumeric);
  ASSERT_FALSE(run(f, {"A"}));
  EXPECT_EQ(row(24), "ERROR >>> NUMERIC DATA REQUIRED");
  // The message is printed on row 24, so the cursor has to be moved back for typing to continue in
  // the right place.
  EXPECT_EQ(d().cursor_row(), 10);  // back in the field
  EXPECT_EQ(d().cursor_col(), 20);

  make(ModuleKind::M);
  f = field("", 4, kFullEntry);
  ASSERT_FALSE(run(f, {"1", "2", kReturn}));
  EXPECT_EQ(row(24), "ERROR >>> FULL ENTRY REQUIRED");
  // A refused Return leaves the typed characters on display.
  EXPECT_EQ(cells(10, 20, 4), "12  ");

  make(ModuleKind::M);
  f = field("", 4, kEntryRequired);
  ASSERT_FALSE(run(f, {kReturn}));
  EXPECT_EQ(row(24), "ERROR >>> ENTRY REQUIRED");
  // Accepting clears the message rows again.
  ASSERT_TRUE(run(f, {"Z", kReturn}));
  EXPECT_EQ(row(24), "");
}

TEST_F(FieldEntry, EscRestoresTheStartingValueOnScreen) {
  Field f = field("ABC", 5);
  // The value has changed, so this first Esc restores it and stays in the field; run() is
  // therefore false.
  ASSERT_FALSE(run(f, {"X", "Y", kEsc}));
  EXPECT_EQ(cells(10, 20, 5), "ABC  ");
}

// Accepting a field clears rows 24 and 25, which would wipe a field that itself lies on row 24.
// There the clearing is skipped and row 25 survives; from row 23 the same keys clear it.
TEST_F(FieldEntry, MessageRowsAreLeftAloneForAFieldOnRow24) {
  print_at(d(), "keep me", 25, 1, 7);
  Field f = field("", 1, 0, 24, 60);
  ASSERT_TRUE(run(f, {"Y", kReturn}));
  EXPECT_EQ(row(25), "keep me");
  f = field("", 1, 0, 23, 60);
  ASSERT_TRUE(run(f, {"Y", kReturn}));
  EXPECT_EQ(row(25), "");
}

TEST_F(FieldEntry, ZarnmRaisesTheFieldLength) {
  Field f = field("ABCDEFGH", 5);
  // Seven Rights reach position 8 without a bell because the length has grown from 5 to the 8
  // characters of the value, so Z replaces the H.
  ASSERT_TRUE(run(f, {key(scan::kRight), key(scan::kRight), key(scan::kRight), key(scan::kRight),
                      key(scan::kRight), key(scan::kRight), key(scan::kRight), "Z", kReturn}));
  EXPECT_EQ(f.value, "ABCDEFGZ");
  EXPECT_EQ(f.length, 8);
  EXPECT_EQ(bells(), 0);
}

TEST_F(FieldEntry, ZarnoCutsTheValue) {
  make(ModuleKind::O);
  Field f = field("ABCDEFGH", 5);
  // The value is cut to "ABCDE" first: four Rights reach position 5, the fifth rings, and Z
  // replaces the E.
  ASSERT_TRUE(run(f, {key(scan::kRight), key(scan::kRight), key(scan::kRight), key(scan::kRight),
                      key(scan::kRight), "Z", kReturn}));
  EXPECT_EQ(f.value, "ABCDZ");
  EXPECT_EQ(f.length, 5);
  EXPECT_EQ(bells(), 1);
  // The field covers columns 20 to 24, so column 25 shows that nothing of the cut tail was drawn.
  EXPECT_EQ(d().char_at(10, 25), ' ');
  // Esc leaves such a field at once: the starting value is the value as cut.
  f = field("ABCDEFGH", 5);
  ASSERT_TRUE(run(f, {kEsc}));
  EXPECT_EQ(f.result, kEscaped);
  EXPECT_EQ(f.value, "ABCDE");
}

TEST_F(FieldEntry, AltF9InZarnoLeavesTheSystem) {
  make(ModuleKind::O);
  int calls = 0;
  // These checks run inside the callback because they concern the moment of the call: the function
  // code and the print colour must already be set when it is asked to close.
  scr->on_close_request = [&] {
    ++calls;
    EXPECT_EQ(ts.block().function_code, 54);
    EXPECT_EQ(d().print_attribute(), 10);
  };
  Field f = field("ABC", 5);
  keys({"X", key(scan::kAltF1 + 8), kReturn});
  try {
    field_entry(*scr, f);
    // A normal return would otherwise pass unnoticed, since the check on the transfer sits in the
    // handler.
    FAIL() << "field entry returned";
  } catch (const Transfer& t) {
    EXPECT_EQ(t.kind, Transfer::Kind::End);
  }
  EXPECT_EQ(calls, 1);
}

TEST_F(FieldEntry, ZarnrVariant) {
  make(ModuleKind::R);
  // Underscore fill, no blanking on the first key, case kept.
  Field f = field("AB", 5, kUnderscoreFill);
  ASSERT_FALSE(run(f, {"x"}));
  // X overwrites just the A here, where kind M would have blanked the field first.
  EXPECT_EQ(cells(10, 20, 5), "xB___");
  make(ModuleKind::R);
  f = field("AB", 5, kUnderscoreFill);
  ASSERT_TRUE(run(f, {"x", kReturn}));
  EXPECT_EQ(f.value, "xB");
  EXPECT_EQ(f.flags, 0);
  // The underscores are shown during editing and become blanks once the value is accepted.
  EXPECT_EQ(cells(10, 20, 5), "xB   ");

  struct Case {
    const char* name;
    Text value;
    int length, flags, width;
    // Return looks for the first fill character from the cursor on. Typing "_" over the C of
    // "ABCD" gives "AB_D", and two Lefts put the cursor on the B, so the value ends as "AB" and
    // the D is lost. Esc and Down need no second press here, even after typing.
    std::vector<Text> keys;
    Text expect;
    int result;
  } cases[] = {
      {"esc leaves at once", "AB", 5, 0, 0, {"Q", kEsc}, "AB", 1},
      {"down leaves at once", "AB", 5, 0, 0, {"Q", key(scan::kDown)}, "AB", 2},
      {"up leaves at once", "AB", 5, 0, 0, {key(scan::kUp)}, "AB", 8},
      {"return cuts at the first fill after the cursor",
       "ABCD",
       6,
       kUnderscoreFill,
       0,
       {key(scan::kRight), key(scan::kRight), "_", key(scan::kLeft), key(scan::kLeft), kReturn},
       "AB",
       0},
      {"end takes up to the cursor",
       "ABCD",
       6,
       kUnderscoreFill,
       0,
       {key(scan::kRight), key(scan::kEnd)},
       "A",
       0},
      {"display width", "", 2, kUnderscoreFill, 4, {"a", "b", "c", "d", kReturn}, "abcd", 0},
      {"width raised to the value", "ABCDEFG", 3, 0, 0, {kReturn}, "ABCDEFG", 0},
      {"no alt-f9", "AB", 3, 0, 0, {key(scan::kAltF1 + 8), kReturn}, "AB", 0},
  };
  for (auto& c : cases) {
    make(ModuleKind::R);
    Field g = field(c.value, c.length, c.flags);
    // A width above the length gives the room for typing: length 2 with width 4 takes "abcd".
    g.width = c.width;
    for (auto& k : c.keys) ts.pf.keys.push(k);
    ASSERT_NO_THROW(field_entry(*scr, g)) << c.name;
    EXPECT_EQ(g.value, c.expect) << c.name;
    EXPECT_EQ(g.result, c.result) << c.name;
    // Like the flags, the width holds for one entry and is reset.
    EXPECT_EQ(g.width, 0) << c.name;
    EXPECT_TRUE(ts.pf.keys.empty()) << c.name;
  }
}

TEST_F(FieldEntry, Confirmation) {
  // Neither x nor Esc answers the question; it stays open until y or n, which needs no Return and
  // comes back in upper case.
  keys({"x", kEsc, "y"});
  EXPECT_EQ(confirm(*scr), "Y");
  EXPECT_EQ(cells(23, 1, 19), "Confirm (Y/N)...? Y");
  EXPECT_EQ(bells(), 1);
  keys({key(scan::kUp), kReturn, "n"});
  EXPECT_EQ(confirm(*scr), "N");
  EXPECT_EQ(bells(), 2);  // the empty Return is refused with ENTRY REQUIRED
}

}  // namespace
}  // namespace zarn::screen::test
