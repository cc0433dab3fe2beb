// Categorizing a thought: the slots on the screen, and the thought record, value indexes, category
// index and category table it leaves.
#include <gtest/gtest.h>

#include "main/categories.h"
#include "tests/flow/zarnm_flow.h"

namespace zarn::test {
namespace {

using engine::layout::kAlphaValueIndex;
using engine::layout::kCategoryIndex;
using thoughts::def_name;
using thoughts::def_number;
using thoughts::def_uses;

struct Categorize : ZarnmFlow {
  // A categorization typed into a slot: the name, the content type when the category is new, the
  // value.
  void slot(const char* name, const char* type, const char* value) {
    this->type(std::string(name) + "\r");
    this->type(type);
    this->type(std::string(value) + "\r");
  }
  // The thought's slots as (category number, trimmed value) pairs, up to the first empty one.
  std::vector<std::pair<int, Text>> slots(int r) const {
    std::vector<std::pair<int, Text>> out;
    for (const auto& s : thought(r).slots) {
      if (!s.category) break;
      out.emplace_back(s.category, trimmed(s.value));
    }
    return out;
  }
  Text value_key(int number, const char* value, int r) const {
    return chr(number) + pad(value, 12) + int_text(r);
  }
  std::optional<Text> category(const char* name) { return entry(kCategoryIndex, pad(name, 12)); }
  // A new thought categorized slot by slot (name, content type, value) and confirmed with Y.
  struct Slot {
    const char *name, *type, *value;
  };
  void categorized(std::vector<Text> lines, std::initializer_list<Slot> typed) {
    new_thought(std::move(lines));
    for (const Slot& s : typed) slot(s.name, s.type, s.value);
    esc();
    type("Y");
  }
};

using Slots = std::vector<std::pair<int, Text>>;

TEST_F(Categorize, SameNewCategoryInTwoSlotsGetsOneNumberAndTwoUses) {
  new_thought({"A NOVEL"});
  slot("book", "A", "ULYSSES");   // typed in lower case, stored in upper case
  slot("BOOK", "", "DUBLINERS");  // taken from slot 1: no content-type question
  esc();
  type("Y");
  run();
  const int t = thought_number();
  EXPECT_EQ(slots(t), (Slots{{1, "ULYSSES"}, {1, "DUBLINERS"}}));
  auto def = category("BOOK");
  ASSERT_TRUE(def);
  EXPECT_EQ(def_number(*def), 1);
  EXPECT_EQ(def_uses(*def), 2);
  EXPECT_EQ(engine::layout::def_type(*def), 'D');
  EXPECT_EQ(engine::layout::def_pattern(*def), Text("\1\1\0\0\0", 5));  // the slot pattern
  EXPECT_EQ(thoughts::def_head(table(1)), thoughts::def_head(*def));
  EXPECT_EQ(b.category_count, 1);
  EXPECT_EQ(b.category_choice, Text("\1\1\0\0\0", 5));
  EXPECT_EQ(entries(kAlphaValueIndex),
            (std::vector<Text>{value_key(1, "DUBLINERS", t), value_key(1, "ULYSSES", t)}));
  // The stored state is shown again: names, values and the date with a two-digit year.
  EXPECT_EQ(screen_text(16, 6, 4), "BOOK");
  EXPECT_EQ(screen_text(16, 21, 4), "BOOK");
  EXPECT_EQ(screen_text(19, 21, 9), "DUBLINERS");
  EXPECT_EQ(screen_text(14, 57, 14), "Dated 03/15/90");
}

TEST_F(Categorize, FromTheMenuTheThoughtIsShownUnderItsOwnLabel) {
  categorized({"A NOVEL", "BY JOYCE"}, {{"BOOK", "A", "ULYSSES"}});
  f(7);
  run();  // waits in the first category field
  EXPECT_EQ(screen_text(1, 69, 11), " CATEGORIZE");
  EXPECT_EQ(row(3), "A NOVEL");
  EXPECT_EQ(row(4), "BY JOYCE");
  EXPECT_EQ(row(13), "CATEGORIZATION");
  EXPECT_EQ(row(24), "SLOT PROMPT");
  EXPECT_EQ(screen_text(16, 6, 12), "BOOK        ");
  EXPECT_EQ(es.pf.display.cursor_row(), 16);
  EXPECT_EQ(es.pf.display.cursor_col(), 6);
}

TEST_F(Categorize, ChangingOnlyTheValueKeepsTheUseCount) {
  categorized({"A NOVEL"}, {{"BOOK", "A", "ULYSSES"}});
  run();
  const int t = thought_number();
  f(7);
  type("\r");         // the stored category
  type("ODYSSEY\r");  // a new value
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(t), (Slots{{1, "ODYSSEY"}}));
  EXPECT_EQ(def_uses(*category("BOOK")), 1);
  EXPECT_EQ(def_uses(table(1)), 1);
  EXPECT_EQ(entries(kAlphaValueIndex), std::vector<Text>{value_key(1, "ODYSSEY", t)});
}

TEST_F(Categorize, RemovingTheLastUseFreesTheNumber) {
  categorized({"A NOVEL"}, {{"BOOK", "A", "ULYSSES"}, {"AUTHOR", "A", "JOYCE"}});
  run();
  const int t = thought_number();
  b.state_conditions[1] = chr(2) + "= D" + pad("JOYCE", 12);
  b.state_conditions[2] = chr(1) + "= D" + pad("ULYSSES", 12);
  b.select_index = kAlphaValueIndex;
  b.select_key = "RESUME";

  f(7);
  key(platform::scan::kDel);  // blank the name of slot 1
  type("\r");
  type("Y");     // OK to remove
  type("\r\r");  // slot 2 as it is
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(t), (Slots{{2, "JOYCE"}}));  // slot 2 moved up
  EXPECT_FALSE(category("BOOK"));
  EXPECT_TRUE(table(1).empty());
  EXPECT_EQ(def_uses(*category("AUTHOR")), 1);
  EXPECT_EQ(entries(kAlphaValueIndex), std::vector<Text>{value_key(2, "JOYCE", t)});
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.state_conditions[i], "");
  EXPECT_EQ(b.select_index, 0);
  EXPECT_EQ(b.select_key, "");

  // The next new category takes the lowest free number.
  categorized({"ANOTHER"}, {{"MOOD", "A", "HAPPY"}});
  run();
  EXPECT_EQ(def_number(*category("MOOD")), 1);
}

TEST_F(Categorize, ProposalsComeFromTheSlotPatternOfTheLastFirstCategory) {
  categorized({"ONE"}, {{"A", "A", "VA"}, {"B", "A", "VB"}, {"C", "A", "VC"}});
  // A second thought takes the proposals as they are: A, B, C with their last values.
  new_thought({"TWO"});
  type("\r\r\r\r\r\r");
  type("\r");  // slot 4 offers nothing: finished
  type("Y");
  run();
  EXPECT_EQ(slots(thought_number()), (Slots{{1, "VA"}, {2, "VB"}, {3, "VC"}}));
  EXPECT_EQ(def_uses(*category("B")), 2);

  // D first, then C: D's pattern is D, C. Typing A in slot 1 replaces the proposals by A's pattern,
  // so slot 2 offers B.
  new_thought({"THREE"});
  slot("D", "A", "VD");
  type("C\r\r");
  esc();
  type("Y");
  new_thought({"FOUR"});
  type("A\r\r");
  type("\r\r");
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(thought_number()), (Slots{{1, "VA"}, {2, "VB"}}));
}

TEST_F(Categorize, DuplicateCategorizationsAreRefused) {
  categorized({"ONE"}, {{"A", "A", "X"}, {"B", "A", "Y"}});
  run();
  const int t = thought_number();

  // Slot 1 takes B with the value slot 2 holds: refused, and the user stays in the value field.
  f(7);
  type("B\r\r");
  run();
  EXPECT_EQ(row(24), "ERROR >>> Attempt at duplicate categorization INVALID");

  // Another value is accepted; slot 2 then may not repeat it.
  f(7);
  type("B\r");
  type("Z\r");
  type("\r");
  type("Z\r");  // refused: slot 1 now holds B with Z
  type("Y\r");
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(t), (Slots{{2, "Z"}, {2, "Y"}}));
  EXPECT_FALSE(category("A"));
  EXPECT_EQ(def_uses(*category("B")), 2);
  EXPECT_EQ(entries(kAlphaValueIndex),
            (std::vector<Text>{value_key(2, "Y", t), value_key(2, "Z", t)}));
}

TEST_F(Categorize, UpInTheValueFieldGoesBackToThisSlotsName) {
  new_thought({"ONE"});
  slot("BOOK", "A", "ULYSSES");
  type("PERSON\r");
  type("A");
  key(platform::scan::kUp);  // back to PERSON in slot 2, which is asked for again
  type("\r");
  type("A");
  type("JOYCE\r");
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(thought_number()), (Slots{{1, "ULYSSES"}, {2, "JOYCE"}}));
  EXPECT_EQ(def_uses(*category("BOOK")), 1);
  EXPECT_EQ(def_uses(*category("PERSON")), 1);
}

TEST_F(Categorize, EscInTheFirstSlotAsksNothingAndADeclinedOneStoresNothing) {
  categorized({"ONE"}, {{"BOOK", "A", "ULYSSES"}});
  run();
  const int t = thought_number();
  const std::string file = es.file_bytes(es.main_file());

  f(7);
  esc();
  type("x");  // the menu's next prompt pair: no confirmation took the key
  run();
  EXPECT_EQ(row(24), "PROMPT 10");

  f(7);
  type("\rODYSSEY\r");
  esc();
  type("N");
  run();
  EXPECT_EQ(es.file_bytes(es.main_file()), file);
  EXPECT_EQ(slots(t), (Slots{{1, "ULYSSES"}}));
  EXPECT_EQ(screen_text(19, 6, 7), "ULYSSES");  // the stored value is shown again
}

TEST_F(Categorize, DownArrowMarksALongThoughtOnDisplayOnly) {
  std::vector<Text> eleven;
  for (int i = 1; i <= 11; ++i) eleven.push_back("LINE " + std::to_string(i));
  new_thought(eleven);
  slot("BOOK", "A", "X");
  esc();
  run();  // the script ends at the confirmation: the categorizing screen
  EXPECT_NE(es.pf.display.char_at(13, 41), 25);
  EXPECT_EQ(row(12), "LINE 10");

  new_thought(eleven);  // this time confirmed and stored
  slot("BOOK", "A", "X");
  esc();
  type("Y");
  run();
  EXPECT_EQ(es.pf.display.char_at(13, 41), 25);

  std::vector<Text> ten(eleven.begin(), eleven.end() - 1);
  new_thought(ten);
  slot("BOOK", "", "X");
  esc();
  type("Y");
  run();
  EXPECT_NE(es.pf.display.char_at(13, 41), 25);
}

TEST_F(Categorize, IndexFailuresEndTheModuleWithTheirCodes) {
  categorized({"A NOVEL"}, {{"BOOK", "A", "ULYSSES"}});
  run();
  const int t = thought_number();

  // The value entry has gone behind our back: removing it fails.
  auto rm = es.new_manager();
  rm->select_file(kAlphaValueIndex);
  rm->key_text = value_key(1, "ULYSSES", t);
  rm->delete_key();
  ASSERT_EQ(rm->rec_no > 0, true);
  f(7);
  type("\rODYSSEY\r");
  esc();
  type("Y");
  run();
  EXPECT_EQ(status, 1);
  EXPECT_NE(row(24).find("CODE = 5015   MR = 68"), std::string::npos);

  // The date-index key of the next thought (the head of the free list) is taken already.
  const int next =
      engine::layout::DataFileHeader::parse(es.disk_record(es.main_file(), 1).substr(0, 255))
          .free_head;
  rm = es.new_manager();
  rm->select_file(engine::layout::kDateIndex);
  rm->key_text = int_hi_text(kToday) + int_text(next);
  rm->insert_key();
  new_thought({"TWO"});
  run();
  EXPECT_EQ(status, 1);
  EXPECT_NE(row(24).find("CODE = 11140   MR = 71"), std::string::npos);
}

TEST_F(Categorize, ACategoryEntryTheIndexRefusesOnRemovalEndsTheModule) {
  // Removing a categorization whose category entry has gone behind our back: with uses left the
  // entry cannot be replaced, with the last use it cannot be deleted.
  for (int uses : {2, 1}) {
    SCOPED_TRACE(uses);
    const std::string name = "K" + std::to_string(uses);
    for (int i = 0; i < uses; ++i) {
      new_thought({"A THOUGHT"});
      slot(name.c_str(), i == 0 ? "A" : "", "V");
      esc();
      type("Y");
    }
    run();
    auto rm = es.new_manager();
    rm->select_file(kCategoryIndex);
    rm->key_text = pad(name, 12);
    rm->delete_key();
    ASSERT_GT(rm->rec_no, 0);
    f(7);
    key(platform::scan::kDel);
    type("\rY");  // OK to remove
    type("\r");   // slot 2 left empty
    type("Y");    // the categorizations confirmed
    run();
    EXPECT_EQ(status, 1);
    EXPECT_NE(row(24).find("CODE = 5035   MR = 65"), std::string::npos) << row(24);
  }
}

TEST_F(Categorize, ANewCategoryBeyondTheLimitIsDroppedAndSaysSoUntilTheNextKey) {
  for (int n = 1; n <= 255; ++n)
    b.category_table[n] = thoughts::new_definition("C" + std::to_string(n), 'D');
  // Right after a new thought, and from the menu's F7 on a thought without categorizations.
  for (bool from_menu : {false, true}) {
    SCOPED_TRACE(from_menu ? "F7" : "new thought");
    es.pf.sound.events.clear();
    if (from_menu) {
      new_thought({"TWO"});
      esc();
      f(7);
    } else {
      new_thought({"ONE"});
    }
    slot("NEW", "A", "V");
    esc();
    type("Y");
    run();  // back in the menu, waiting for a key
    EXPECT_EQ(slots(thought_number()), Slots{});
    EXPECT_FALSE(category("NEW"));
    EXPECT_TRUE(entries(kAlphaValueIndex).empty());
    EXPECT_EQ(row(24), "ERROR >>> NEW CATEGORY CAN NOT BE USED LIMIT IS 255 CATEGORIES");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(es.pf.sound.bells(), 1);
    EXPECT_EQ(screen_text(23, 1, 4), "CONV");
  }
  // The next key acts as it always does: a letter shows the next prompt pair over the message.
  new_thought({"THREE"});
  slot("NEW", "A", "V");
  esc();
  type("Yx");
  run();
  EXPECT_EQ(row(24), "PROMPT 10");
}

TEST_F(Categorize, NumericAndDateValues) {
  new_thought({"ONE"});
  slot("PAGES", "N", "250");
  slot("READ", "D", "4/1");  // completed from today's date
  esc();
  type("Y");
  run();
  const int t = thought_number();
  auto s = thought(t).slots;
  EXPECT_EQ(byte_at(table(2), 20), 'B');
  EXPECT_EQ(mid(s[1].value, 1, 2), int_hi_text(date_code(1990, 4, 1)));
  EXPECT_EQ(screen_text(19, 6, 3), "250");
  EXPECT_EQ(screen_text(19, 21, 10), "04/01/1990");
  EXPECT_TRUE(entry(engine::layout::kDateValueIndex,
                    chr(2) + int_hi_text(date_code(1990, 4, 1)) + int_text(t)));
  EXPECT_TRUE(
      entry(engine::layout::kNumericValueIndex, chr(1) + mid(s[0].value, 1, 8) + int_text(t)));
}

TEST_F(Categorize, PickListOfCategories) {
  categorized({"ONE"}, {{"APPLE", "A", "X"}, {"BANANA", "A", "Y"}, {"CHERRY", "A", "Z"}});
  new_thought({"TWO"});
  type("/\r");
  run();  // the list waits for a choice
  EXPECT_EQ(row(5).substr(11), "BOX 61");
  EXPECT_EQ(screen_text(9, 12, 46),
            chr(179) + "   1    APPLE                  1            " + chr(179));
  EXPECT_EQ(screen_text(11, 13, 8), "   3    ");
  EXPECT_EQ(row(12).substr(11), "BOX 65");
  EXPECT_EQ(screen_text(13, 12, 46), pad(chr(179) + "     << Select Category ", 45) + chr(179));

  // The list looks at the keyboard for Esc once per entry it reads. The choice comes after it has
  // looked for each of the three entries, or is typed ahead before it read any: it still chooses.
  for (int pauses : {3, 0}) {
    SCOPED_TRACE(pauses);
    new_thought({"THREE"});
    type("/\r");
    for (int i = 0; i < pauses; ++i) keys.pause();
    type("2");
    type("\r");  // BANANA back in the name field
    type("\r");  // its last value
    esc();
    type("Y");
    run();
    EXPECT_EQ(slots(thought_number()), (Slots{{2, "Y"}}));
  }

  // Esc typed ahead ends the list without a choice: the typed text is back in the field.
  new_thought({"FOUR"});
  type("/\r\x1b");
  run();  // the name field waits
  EXPECT_EQ(screen_text(16, 6, 12), pad("/", 12));
  EXPECT_EQ(row(5).find("BOX 61"), std::string::npos);  // the screen is restored
  EXPECT_EQ(es.pf.display.cursor_row(), 16);
}

TEST_F(Categorize, PickListOfValuesCountsEachValueOnce) {
  const char* type_letter = "A";  // asked for the first use only
  for (const char* v : {"ULYSSES", "DUBLINERS", "ULYSSES"}) {
    categorized({v}, {{"BOOK", type_letter, v}});
    type_letter = "";
  }
  new_thought({"FOUR"});
  type("BOOK\r");
  type("/\r");
  run();  // the list waits for a choice
  EXPECT_EQ(row(5).substr(11), "BOX 67");
  EXPECT_EQ(screen_text(7, 21, 4), "BOOK");
  EXPECT_EQ(screen_text(9, 12, 46),
            chr(179) + "   1    DUBLINERS              1            " + chr(179));
  EXPECT_EQ(screen_text(10, 12, 46),
            chr(179) + "   2    ULYSSES                2            " + chr(179));
  EXPECT_EQ(screen_text(12, 12, 46), pad(chr(179) + "     << Select Content ", 45) + chr(179));

  // A typed beginning that only one entry has is taken without a list.
  new_thought({"FIVE"});
  type("BOOK\r");
  type("/DUB\r");
  type("\r");
  esc();
  type("Y");
  run();
  EXPECT_EQ(slots(thought_number()), (Slots{{1, "DUBLINERS"}}));
}

TEST_F(Categorize, ALoneSlashListsEveryDateOfACategory) {
  // Early dates have codes below that of "no date" (62); the whole list still starts with them.
  const char* type_letter = "D";
  for (const char* v : {"1/15/1950", "1/2/1990"}) {
    categorized({v}, {{"BORN", type_letter, v}});
    type_letter = "";
  }
  new_thought({"THREE"});
  type("BORN\r");
  type("/\r");
  run();  // the list waits for a choice
  EXPECT_EQ(screen_text(9, 12, 46),
            chr(179) + "   1    01/15/1950             1            " + chr(179));
  EXPECT_EQ(screen_text(10, 12, 46),
            chr(179) + "   2    01/02/1990             1            " + chr(179));
}

}  // namespace
}  // namespace zarn::test
