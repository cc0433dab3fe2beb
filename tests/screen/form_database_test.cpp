/*
 * Builds a small database of forms and help texts and checks both its raw records and what the
 * lookup functions read from it. The build borrows the session's handover block and must put it
 * back, because the application's own data runs through the same block. Reading needs the
 * descriptor base raised for as long as the lookup and the line reads last. Texts that break a
 * limit are refused with an exception.
 */
#include "screen/form_database.h"

#include <stdexcept>

#include "engine/layouts.h"
#include "tests/screen/form_db_support.h"

namespace zarn::screen::test {
namespace {

class FormDatabase : public FormDbTest {
 protected:
  std::vector<Text> stored_lines(int kind, std::string_view name) {
    // The guard has to outlive both the lookup and the reading, as both work with the database's
    // descriptions and not the application's.
    RaisedBase raised(block());
    auto first = find_stored_text(es.rm(), stored_text_key(kind, name));
    // A missing text gives an empty list, so it cannot be told here from a stored text without
    // lines.
    if (!first) return {};
    std::vector<Text> lines;
    read_stored_lines(es.rm(), *first, [&](const Text& l) {
      // Returning true asks for the next line.
      lines.push_back(l);
      return true;
    });
    return lines;
  }
  static std::vector<Text> numbered(int n, std::size_t width) {
    std::vector<Text> v;
    for (int i = 1; i <= n; ++i) v.push_back(pad("Line " + std::to_string(i), width, '.'));
    return v;
  }
};

TEST_F(FormDatabase, TextsAreStoredAsThoughtRecordChains) {
  const auto long_text = numbered(60, 30);  // 5 lines in the first record, 8 in each continuation
  build({{kFormKind, "SHORT", {"One", "Two"}}, {kHelpKind, "LONG", long_text}});
  EXPECT_TRUE(form_database_open(es.session));
  EXPECT_EQ(stored_lines(kFormKind, "SHORT"), (std::vector<Text>{"One", "Two"}));
  EXPECT_EQ(stored_lines(kHelpKind, "LONG"), long_text);
  // "LONG" exists as a help text, so looking it up as a form must fail: the kind is part of the
  // key.
  EXPECT_TRUE(stored_lines(kFormKind, "LONG").empty());

  // The index root comes first, so the first text is record 3: a thought record of object 69.
  std::string r3 = es.disk_record("ZARN-SCR.T22", 3);
  EXPECT_EQ(byte_at(r3, engine::layout::kObjectPos), 69);
  // A link of 0 means that no continuation record follows.
  EXPECT_EQ(int_at(r3, engine::layout::kThoughtLinkPos), 0);
  // Each line is stored behind a length byte and 0xFF ends the text: 1 + 3 + 1 + 3 + 1 = 9 bytes.
  EXPECT_EQ(mid(r3, engine::layout::kThoughtTextPos, 9), Text("\x03One\x03Two\xFF"));
  // The long text: its first record links to a continuation record owned by 69.
  std::string r4 = es.disk_record("ZARN-SCR.T22", 4);
  EXPECT_EQ(byte_at(r4, engine::layout::kObjectPos), 69);
  const int next = int_at(r4, engine::layout::kThoughtLinkPos);
  ASSERT_GT(next, 0);
  std::string cont = es.disk_record("ZARN-SCR.T22", next);
  EXPECT_EQ(byte_at(cont, engine::layout::kObjectPos), 0);
  EXPECT_EQ(byte_at(cont, engine::layout::kMarkPos), 69);
  EXPECT_EQ(mid(cont, engine::layout::kContinuationTextPos + 1, 30), long_text[5]);

  // The index entry: kind, name blank padded to 12, record number.
  {
    RaisedBase raised(block());
    ASSERT_TRUE(find_stored_text(es.rm(), stored_text_key(kFormKind, "SHORT")));
    // A successful find leaves the full index entry in key_text, with the record number behind the
    // 13 characters of kind and name.
    EXPECT_EQ(es.rm().key_text, Text("\x01SHORT       ") + int_text(3));
  }
}

TEST_F(FormDatabase, BuildingPutsTheSessionBack) {
  HandoverBlock& b = block();
  b.pool[1] = "first line of the thought";
  b.pool[2] = "second";
  b.text_first = 1;
  b.text_last = 2;
  b.text_limit = 500;
  const Text app = b.app_name;
  // Thirty lines are far more than the two pool entries set above, so anything left behind by the
  // build would show, for instance in entry 3.
  build({{kHelpKind, "X", numbered(30, 10)}});
  EXPECT_EQ(b.app_name, app);
  EXPECT_EQ(b.descriptor_base(), 512);
  EXPECT_EQ(b.pool[1], "first line of the thought");
  EXPECT_EQ(b.pool[2], "second");
  EXPECT_EQ(b.pool[3], "");
  EXPECT_EQ(b.text_first, 1);
  EXPECT_EQ(b.text_last, 2);
  EXPECT_EQ(b.text_limit, 500);
  EXPECT_EQ(b.pool[0], "TOP");
}

TEST_F(FormDatabase, ItsDescriptionsNeverMeetTheApplications) {
  HandoverBlock& b = block();
  build({{kFormKind, "F", {"x"}}});
  // The application's objects and data files under the normal base stay unloaded.
  for (int n : {22, 25, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73})
    EXPECT_EQ(b.pool[b.descriptor_base() + n], "") << n;
  // And the application's state records, written after the database, carry their own object.
  es.rm().select_file(73);
  es.rm().allocate_record();
  es.rm().rec_image = int_text(es.rm().rec_no) + "STATE";
  es.rm().write_record();
  // The object byte shows that file 73 here is the application's, in BOOKS.T22, even though the
  // database was built first.
  EXPECT_EQ(byte_at(es.disk_record("BOOKS.T22", es.rm().rec_no), 1), 73);
}

TEST_F(FormDatabase, ALaterTextOfTheSameNameWins) {
  build({{kFormKind, "DUP", {"old"}}, {kFormKind, "DUP", {"new"}}});
  EXPECT_EQ(stored_lines(kFormKind, "DUP"), std::vector<Text>{"new"});
}

// Refused are a name of 13 characters, a kind that is neither form nor help, a line of 249
// characters and a text of 501 lines.
TEST_F(FormDatabase, RefusesTextsItCannotStore) {
  const Text app = block().app_name;
  EXPECT_THROW(build({{kFormKind, "THIRTEENCHARS", {}}}), std::invalid_argument);
  EXPECT_THROW(build({{3, "KIND", {}}}), std::invalid_argument);
  EXPECT_THROW(build({{kFormKind, "LONGLINE", {Text(249, 'x')}}}), std::invalid_argument);
  EXPECT_THROW(build({{kHelpKind, "MANY", numbered(501, 1)}}), std::invalid_argument);
  // A refused build leaves no database open, and the session's name and base are as before
  // although the call ended by an exception.
  EXPECT_FALSE(form_database_open(es.session));
  EXPECT_EQ(block().app_name, app);
  EXPECT_EQ(block().descriptor_base(), 512);
}

}  // namespace
}  // namespace zarn::screen::test
