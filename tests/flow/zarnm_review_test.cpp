// Reviewing, browsing, updating and deleting thoughts from the main menu: what the screen shows,
// the tones, and what the files and lists hold afterwards. After every update and delete the
// data file must check sound.
#include <gtest/gtest.h>

#include "kernel/system_error.h"
#include "main/erase_thought.h"
#include "tests/flow/zarnm_flow.h"

namespace zarn::test {
namespace {

using engine::layout::ContinuationRecord;
using engine::layout::kAlphaValueIndex;
using engine::layout::kCategoryIndex;
using engine::layout::kDateIndex;
using engine::layout::kNumericValueIndex;
using platform::Sound;
namespace scan = platform::scan;

using Lines = std::vector<Text>;

Lines numbered(int n) {
  Lines l;
  for (int i = 1; i <= n; ++i) l.push_back("LINE " + std::to_string(i));
  return l;
}

// Lines of 61 characters: two fill a thought record, the rest go to continuation records.
Lines long_lines(int n, char c) {
  Lines l;
  // The last character is the line number modulo 10, so the tenth line ends in 0 and still has 61
  // characters.
  for (int i = 1; i <= n; ++i) l.push_back(Text(60, c) + std::to_string(i % 10));
  return l;
}

// Each helper either queues keys for the next run or looks at what the last run left. Session,
// files and handover block belong to the fixture, so they carry over from one run to the next
// within a test, while the module itself is built anew for each run.
struct Review : ZarnmFlow {
  struct Cat {
    const char* name;
    const char* type;  // the content-type letter for a new category, "" for a known one
    const char* value;
  };

  // A new thought with these categorizations, stored; returns its record number.
  int make_thought(Lines lines, std::vector<Cat> cats = {}) {
    // Queues the whole dialogue before the single run: the scripted text with F1 and Y, then for
    // each categorization its name, the content-type letter if the category is new, and its value.
    new_thought(std::move(lines));
    for (const Cat& c : cats) {
      type(std::string(c.name) + "\r");
      // An empty string types nothing. A known category is not asked for its type, so a letter
      // sent here would end up in the value.
      type(c.type);
      type(std::string(c.value) + "\r");
    }
    // After a fifth categorization the screen ends by itself, so an Esc is needed only below five.
    // One too many would stay in the script as a stray key.
    if (cats.size() < 5) esc();
    // The confirmation is asked only if something was categorized.
    if (!cats.empty()) type("Y");
    run();
    return thought_number();
  }
  // Sets the record number alone. The module reads the rest of the record at its start, so this
  // must come before the run that is to use it.
  void make_current(int r) { b.current_thought = int_text(r); }
  void keys_of(const std::vector<int>& scans) {
    for (int k : scans) key(k);
  }
  void delete_current(const char* answer = "Y") {
    alt_f(3);
    type(answer);
  }

  std::string file() const { return es.file_bytes(es.main_file()); }
  Text record(int r) const { return es.disk_record(es.main_file(), r).substr(0, 255); }
  // The thought's text as stored, following its chain up to the first emptied record.
  Lines stored_lines(int r) const {
    auto t = thought(r);
    Lines all = t.lines().lines;
    // An emptied continuation record stays linked after a text has become shorter, so the walk
    // ends at the first one as well as at link 0.
    for (int link = t.link; link != 0;) {
      auto c = ContinuationRecord::parse(record(link));
      if (c.emptied()) break;
      for (const Text& l : c.lines().lines) all.push_back(l);
      link = c.next;
    }
    return all;
  }
  // The records of the thought's chain.
  std::vector<int> chain(int r) const {
    std::vector<int> recs;
    // Unlike stored_lines, this goes on through emptied records, so its count shows whether an
    // update kept them in the chain.
    for (int link = thought(r).link; link != 0; link = ContinuationRecord::parse(record(link)).next)
      recs.push_back(link);
    return recs;
  }
  bool back_at_menu() const { return screen_text(23, 1, 4) == "CONV"; }
  std::vector<Sound::Event> sounds() const { return es.pf.sound.events; }
  // Index keys hold the name padded to 12 characters. A missing entry counts as 0 uses.
  int uses_in_index(const char* name) {
    auto d = entry(kCategoryIndex, pad(name, 12));
    return d ? thoughts::def_uses(*d) : 0;
  }
  // 0 means that the category does not exist, and callers use that to decide whether a
  // content-type letter has to be typed.
  int number_of(const char* name) {
    auto d = entry(kCategoryIndex, pad(name, 12));
    return d ? thoughts::def_number(*d) : 0;
  }
};

TEST_F(Review, PagesAThirtyFiveLineThoughtWithItsTones) {
  make_thought(numbered(35));
  // The summary shows lines 1-10; the categorizing screen has no down arrow.
  EXPECT_EQ(row(12), "LINE 10");
  EXPECT_NE(screen_text(13, 41, 1), chr(25));

  struct Case {
    const char* what;
    std::vector<int> keys;
    int first;  // the line on row 3; 0 for the summary
    const char* page;
    std::vector<Sound::Event> sounds;
  };
  const int dn = scan::kPgDn, up = scan::kPgUp;
  const Case cases[] = {
      {"PgDn reads the rest of the text", {dn}, 1, "Page 1 of 2", {}},
      {"PgDn again", {dn, dn}, 21, "Page 2 of 2", {}},
      {"PgDn at the last page", {dn, dn, dn}, 21, "Page 2 of 2", {{200, 0.6}}},
      {"PgUp a page back", {dn, dn, up}, 1, "Page 1 of 2", {}},
      {"PgUp from page 1", {dn, dn, up, up}, 0, nullptr, {{300, 0.5}}},
      {"PgUp from the summary", {up}, 0, nullptr, {{300, 0.5}}},
      {"PgDn after the summary", {dn, up, dn}, 1, "Page 1 of 2", {{300, 0.5}}},
  };
  // Every case is a fresh run on the same thought, so its first PgDn opens page 1 wherever the
  // case before it stopped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sound events pile up over runs and must be cleared for the comparison with this case's
    // tones.
    es.pf.sound.events.clear();
    keys_of(c.keys);
    run();
    ASSERT_TRUE(back_at_menu());
    EXPECT_EQ(sounds(), c.sounds);
    if (c.first == 0) {
      // The summary: lines 1-10, the categorization area with the down arrow for more lines.
      EXPECT_EQ(row(3), "LINE 1");
      EXPECT_EQ(row(12), "LINE 10");
      EXPECT_EQ(screen_text(13, 1, 14), "CATEGORIZATION");
      EXPECT_EQ(screen_text(13, 41, 1), chr(25));
      EXPECT_EQ(screen_text(14, 57, 14), "Dated 03/15/90");
      continue;
    }
    EXPECT_EQ(screen_text(1, 1, 13), "Mode:<REVIEW>");
    EXPECT_EQ(screen_text(1, 17, 16), "Dated 03/15/1990");
    EXPECT_EQ(screen_text(1, 45, 11), c.page);
    EXPECT_EQ(row(2), Text(80, '-'));
    for (int r = 3; r <= 22; ++r) {
      const int line = c.first + r - 3;
      EXPECT_EQ(row(r), line <= 35 ? "LINE " + std::to_string(line) : "") << "row " << r;
    }
  }
}

TEST_F(Review, AShortThoughtIsOnePage) {
  make_thought(numbered(3));
  EXPECT_EQ(row(5), "LINE 3");
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<Sound::Event> sounds;
  };
  const Case cases[] = {
      {"PgDn from the menu at start-up", {scan::kPgDn}, {}},
      {"PgDn after the categorizing screen", {scan::kF1 + 6, 27, scan::kPgDn}, {}},
      {"PgDn at its only page", {scan::kPgDn, scan::kPgDn}, {{200, 0.6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    es.pf.sound.events.clear();
    // 27 stands for Esc, which is typed as a character, while the other entries are scan codes.
    for (int k : c.keys) k == 27 ? esc() : key(k);
    run();
    ASSERT_TRUE(back_at_menu());
    EXPECT_EQ(sounds(), c.sounds);
    EXPECT_EQ(screen_text(1, 45, 11), "Page 1 of 1");
    EXPECT_EQ(row(3), "LINE 1");
    EXPECT_EQ(row(5), "LINE 3");
    EXPECT_EQ(row(6), "");
  }

  // Without a current thought both keys only beep.
  b.current_thought.clear();
  es.pf.sound.events.clear();
  key(scan::kPgDn);
  key(scan::kPgUp);
  run();
  EXPECT_EQ(es.pf.sound.bells(), 2);
  // The total equals the number of bells, so no paging tone sounded besides them.
  EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(Review, TheTitleNamesTheFirstCategorizationOrTheDate) {
  struct Case {
    const char* what;
    std::vector<Cat> cats;
    const char* title;
  };
  const Case cases[] = {
      {"no categorization", {}, "Dated 03/15/1990"},
      {"an alpha-numeric value", {{"COLOR", "A", "red"}, {"SIZE", "N", "3"}}, "COLOR(RED)"},
      {"a negative number", {{"SIZE", "", "-2.5"}}, "SIZE(-2.5)"},
      {"a date", {{"BORN", "D", "01/02/1940"}}, "BORN(01/02/1940)"},
      {"an empty value", {{"NOTE", "A", ""}}, "NOTE"},
  };
  // The cases share one dictionary: SIZE is created as numeric in the second case, which is why
  // the third gives no type for it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_thought({"TEXT"}, c.cats);
    // State 0 tells the module that the text was not changed, so F3 sets the title without a
    // confirmation to answer.
    edits.push_back({{"TEXT"}, 0});
    f(3);
    run();
    EXPECT_EQ(b.mode_title, c.title);
  }
}

TEST_F(Review, UpdateOpensOnThePageLastReviewedWithTheWholeText) {
  const int t = make_thought(numbered(35));
  const std::string before = file();
  struct Case {
    const char* what;
    std::vector<int> keys;
    int top;
  };
  const Case cases[] = {
      {"straight after the summary", {}, 1},
      {"after two pages", {scan::kPgDn, scan::kPgDn}, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys_of(c.keys);
    edits.push_back({{}, 0});  // nothing changed
    f(3);
    run();
    ASSERT_TRUE(back_at_menu());  // no confirmation was asked
    // The top line follows the page last shown: 1 when only the summary was seen, 21 after two
    // PgDn.
    EXPECT_EQ(b.edit_top, c.top);
    // The scripted edit puts in no lines, so the count and the line store are what the module
    // loaded before it called the editor. All 35 lines must be there, not just the page on view.
    EXPECT_EQ(b.text_last, 35);
    EXPECT_EQ(b.pool[35], "LINE 35");
    EXPECT_EQ(b.pool[36], "");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(thought_number(), t);
  }
}

TEST_F(Review, UpdateWritesTheTextBackIntoTheThoughtsChain) {
  struct Case {
    const char* what;
    Lines text;
    std::size_t chain;  // continuation records afterwards (emptied ones stay linked)
  };
  const Case cases[] = {
      {"shortened to one line", {"SHORT", "", "", ""}, 1},
      {"lengthened", long_lines(9, 'y'), 2},
      {"the same length", long_lines(4, 'z'), 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string value = "V" + std::to_string(++n);
    // TOPIC is new in the first case only, so the type letter is sent just once.
    const int t =
        make_thought(long_lines(4, 'x'), {{"TOPIC", number_of("TOPIC") ? "" : "A", value.c_str()}});
    // The slots are taken before the update to show that rewriting the text leaves the
    // categorizations alone.
    const Text slots = mid(record(t), 6, 65);
    const auto old_chain = chain(t);
    ASSERT_EQ(old_chain.size(), 1u);
    edits.push_back({c.text, 2});
    f(3);
    type("Y");
    run();
    ASSERT_TRUE(back_at_menu());
    // Blank lines at the end are not stored: SHORT followed by three blanks comes back as one
    // line.
    Lines expected = c.text;
    while (!expected.empty() && expected.back().empty()) expected.pop_back();
    EXPECT_EQ(stored_lines(t), expected);
    const auto new_chain = chain(t);
    EXPECT_EQ(new_chain.size(), c.chain);
    EXPECT_EQ(new_chain.front(), old_chain.front());  // the old continuation record is reused
    EXPECT_EQ(mid(record(t), 6, 65), slots);
    // The first two characters are left out because the copy in memory holds the record number
    // there, and the record on disk does not.
    EXPECT_EQ(pad(b.current_thought, 255).substr(2), record(t).substr(2));
    EXPECT_EQ(faults(), "");
  }
}

TEST_F(Review, UpdateWithoutChangeDeclinedOrBlankedWritesNothing) {
  const int t = make_thought({"ORIGINAL", "TEXT"});
  const std::string before = file();
  struct Case {
    const char* what;
    Edit edit;
    const char* answer;
  };
  // Each case reaches the end without a write in its own way: no change and so no question, a
  // change answered N, and a change answered Y that leaves no text at all.
  const Case cases[] = {
      {"unchanged", {{"ORIGINAL"}, 0}, ""},
      {"declined", {{"CHANGED"}, 2}, "N"},
      {"blanked to nothing", {{"", ""}, 2}, "Y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edits.push_back(c.edit);
    f(3);
    type(c.answer);
    run();
    ASSERT_TRUE(back_at_menu());
    EXPECT_EQ(file(), before);
    EXPECT_EQ(thought_number(), t);
    // Only the cases that asked a question are checked for the thought being shown again.
    if (*c.answer) {
      // The stored thought is shown again; the edited text is gone from the line store too.
      EXPECT_EQ(row(3), "ORIGINAL");
      EXPECT_EQ(row(4), "TEXT");
      EXPECT_EQ(b.pool[1], "ORIGINAL");
    }
  }
  EXPECT_EQ(faults(), "");
}

// Two thoughts: T1 with a continuation record, COLOR = RED and SIZE = 5; T2 with COLOR = BLUE.
struct Deleting : Review {
  int t1 = 0, t2 = 0;
  void SetUp() override {
    t1 = make_thought(long_lines(4, 'x'), {{"COLOR", "A", "RED"}, {"SIZE", "N", "5"}});
    t2 = make_thought({"SECOND"}, {{"COLOR", "", "BLUE"}});
    ASSERT_EQ(chain(t1).size(), 1u);
    // The collection is active and holds both; the parked selection holds T1.
    b.collected = int_text(t2) + int_text(t1);
    // List positions are character positions counted from 1, with two characters to an entry, so 3
    // is the second entry, T1.
    b.collected_pos = 3;
    b.prior_list = int_text(t1);
    b.prior_pos = 1;
    b.select_index = kAlphaValueIndex;
    b.select_key = "RESUME HERE";
    // Making T2 left it current, so T1 has to be chosen again for the deletion.
    make_current(t1);
  }
  // A criterion begins with the category's number as one character, so it can be recognized by
  // that number.
  Text criterion(const char* name) { return chr(number_of(name)); }
};

TEST_F(Deleting, RemovesTheThoughtAndEverythingThatRefersToIt) {
  b.state_conditions[1] = criterion("COLOR");
  b.state_conditions[2] = criterion("SIZE");
  // Numbers and record contents are taken now, because after the deletion SIZE can no longer be
  // looked up by name.
  const int color = number_of("COLOR"), size = number_of("SIZE");
  const int continuation = chain(t1).front();
  const Text t1_record = record(t1), continuation_record = record(continuation);

  // Answered N: nothing happens.
  const std::string before = file();
  delete_current("N");
  run();
  ASSERT_TRUE(back_at_menu());
  EXPECT_EQ(file(), before);
  EXPECT_EQ(thought_number(), t1);
  EXPECT_EQ(row(25), "");

  delete_current();
  run();
  ASSERT_TRUE(back_at_menu());
  EXPECT_EQ(screen_text(22, 25, 27), "***** THOUGHT DELETED *****");
  EXPECT_TRUE(b.current_thought.empty());
  // Its keys are gone; T2's stay.
  EXPECT_EQ(entries(kAlphaValueIndex),
            (std::vector<Text>{chr(color) + pad("BLUE", 12) + int_text(t2)}));
  EXPECT_EQ(entries(kNumericValueIndex), std::vector<Text>{});
  EXPECT_EQ(entries(kDateIndex), (std::vector<Text>{int_hi_text(kToday) + int_text(t2)}));
  // COLOR has one use left; SIZE had its last and is gone, with the criteria that named it.
  EXPECT_EQ(uses_in_index("COLOR"), 1);
  // The use count is kept both in the index entry and in the table in memory, and both must go
  // from 2 to 1.
  EXPECT_EQ(thoughts::def_uses(table(color)), 1);
  EXPECT_FALSE(entry(kCategoryIndex, pad("SIZE", 12)));
  EXPECT_TRUE(table(size).empty());
  // The whole set of conditions is dropped, COLOR's too although that category lives on, and the
  // parked selection goes with it.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(b.state_conditions[i], "");
  EXPECT_EQ(b.select_index, 0);
  EXPECT_EQ(b.select_key, "");
  // Its records are abandoned, otherwise unchanged.
  EXPECT_EQ(record(t1), Text("\1\0", 2) + t1_record.substr(2));
  // An abandoned record is marked in its first two characters only. The explicit length 2 is
  // needed because a plain string would end at the zero character.
  EXPECT_EQ(record(continuation), Text("\1\0", 2) + continuation_record.substr(2));
  // Tombstones in both lists; no length or position moves.
  EXPECT_EQ(b.collected, int_text(t2) + Text(2, '\0'));
  // A tombstone is an entry of two zero characters. As the list keeps its length, position 3 still
  // points at the place where T1 stood.
  EXPECT_EQ(b.collected_pos, 3);
  EXPECT_EQ(b.prior_list, Text(2, '\0'));
  EXPECT_EQ(faults(), "");

  // The last use of COLOR goes with T2.
  make_current(t2);
  delete_current();
  run();
  EXPECT_EQ(entries(kCategoryIndex), std::vector<Text>{});
  EXPECT_TRUE(table(color).empty());
  EXPECT_EQ(entries(kAlphaValueIndex), std::vector<Text>{});
  EXPECT_EQ(entries(kDateIndex), std::vector<Text>{});
  EXPECT_EQ(b.collected, Text(4, '\0'));
  EXPECT_EQ(faults(), "");
}

TEST_F(Deleting, CriteriaStayWhileTheirCategoriesLive) {
  // Deleting T1 frees SIZE here as well, but no condition names it. COLOR is still used by T2, so
  // the condition and the parked selection stay as they were.
  const Text colour = criterion("COLOR") + "= D" + pad("RED", 12);
  b.state_conditions[1] = colour;
  delete_current();
  run();
  EXPECT_EQ(b.state_conditions[1], colour);
  EXPECT_EQ(b.select_index, kAlphaValueIndex);
  EXPECT_EQ(b.select_key, "RESUME HERE");
  EXPECT_EQ(faults(), "");
}

TEST_F(Review, AKeyThatCannotBeRemovedIsASystemError) {
  struct Case {
    const char* what;
    const char* category;  // the thought's only categorization, its only use
    int object;            // the index the key is taken from behind the module's back
    int code;
  };
  const Case cases[] = {
      {"the value entry", "K1", kAlphaValueIndex, module_err::kValueKeyNotDeleted},
      {"the category entry", "K2", kCategoryIndex, module_err::kCategoryNotDeleted},
      {"the date key", "K3", kDateIndex, module_err::kDateKeyNotDeleted},
  };
  // Each case has a category of its own, so deleting the thought takes away its value entry, its
  // category entry and its date key, and the missing one is met whichever it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int t = make_thought({c.what}, {{c.category, "A", "V"}});
    const Text entry_keys[] = {chr(number_of(c.category)) + pad("V", 12) + int_text(t),
                               pad(c.category, 12), int_hi_text(kToday) + int_text(t)};
    // A second manager works on the same files outside the module's run.
    auto rm = es.new_manager();
    rm->select_file(c.object);
    rm->key_text = entry_keys[c.object == kAlphaValueIndex ? 0
                              : c.object == kCategoryIndex ? 1
                                                           : 2];
    rm->delete_key();
    // Proves that the key was there and has been taken out, without which the case would test
    // nothing.
    ASSERT_GT(rm->rec_no, 0);
    delete_current();
    run();
    // The run ends with status 1 instead of waiting in the menu. The file is not checked for
    // soundness here, since the key taken out already makes it disagree with its indexes.
    EXPECT_EQ(status, 1);
    EXPECT_NE(row(24).find(system_error_text(c.code, c.object)), std::string::npos) << row(24);
  }
}

TEST_F(Review, LeftAndRightCutOutTheTombstonesOfDeletedThoughts) {
  const int a = make_thought({"THOUGHT A"}), bb = make_thought({"THOUGHT B"}),
            c = make_thought({"THOUGHT C"}), d = make_thought({"THOUGHT D"});
  const Text A = int_text(a), B = int_text(bb), C = int_text(c), D = int_text(d), T = Text(2, '\0');
  b.collected = A + B + C + D;
  for (int gone : {bb, c}) {
    b.collected_pos = gone == bb ? 3 : 5;
    make_current(gone);
    delete_current();
    run();
    ASSERT_EQ(faults(), "");
  }
  // B stood at position 3 and C at 5. Both became tombstones in place, so D is still at 7.
  ASSERT_EQ(b.collected, A + T + T + D);
  ASSERT_EQ(b.collected_pos, 5);

  struct Case {
    const char* what;
    Text list;
    int pos;
    int current;
    std::vector<int> keys;
    Text list_after;
    int pos_after;
    const char* shown;  // the thought on row 3; nullptr when none is shown
    int bells;
  };
  const int left = scan::kLeft, right = scan::kRight;
  // Browsing cuts out the tombstones it passes and moves the position to match. Left from D at 7
  // passes those at 5 and 3, leaving A and D with the position at 1. With only tombstones before D
  // they are cut all the same, D moves from 5 to 1, and the bell sounds as there is nothing to
  // show. A tombstone at the position itself is not passed over and stays.
  const Case cases[] = {
      {"Left over two tombstones", A + T + T + D, 7, d, {left}, A + D, 1, "THOUGHT A", 0},
      {"Left at the first entry", A + D, 1, a, {left}, A + D, 1, nullptr, 1},
      {"Left with only tombstones before", T + T + D, 5, d, {left}, D, 1, nullptr, 1},
      {"Left from a deleted thought", A + T, 3, 0, {left}, A + T, 1, "THOUGHT A", 0},
      {"Right over two tombstones", A + T + T + D, 1, a, {right}, A + D, 3, "THOUGHT D", 0},
      {"Right at the end", A + D, 3, d, {right}, A + D, 3, nullptr, 1},
      {"Right after PgUp back to the summary",
       A + D,
       1,
       a,
       {scan::kPgUp, right},
       A + D,
       3,
       "THOUGHT D",
       0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    b.collected = k.list;
    b.collected_pos = k.pos;
    // 0 stands for the state after a deletion, in which there is no current thought.
    if (k.current) make_current(k.current);
    else b.current_thought.clear();
    es.pf.sound.events.clear();
    keys_of(k.keys);
    run();
    ASSERT_TRUE(back_at_menu());
    EXPECT_EQ(b.collected, k.list_after);
    EXPECT_EQ(b.collected_pos, k.pos_after);
    EXPECT_EQ(es.pf.sound.bells(), k.bells);
    if (k.shown) {
      EXPECT_EQ(row(3), k.shown);
      EXPECT_EQ(screen_text(1, 69, 10), " COLLECTED");
      // The thought shown must be the one that the new position names in the shortened list.
      EXPECT_EQ(b.current_thought.substr(0, 2), int_text(int_at(k.list_after, k.pos_after)));
    } else {
      EXPECT_EQ(b.current_thought.substr(0, 2), int_text(k.current));
    }
  }
}

// A walk of new thoughts, updates of every length, deletes and browsing, after each step of which
// the file must check sound and no list may name a deleted thought but as a tombstone.
TEST_F(Review, EveryStepOfAWalkOfUpdatesAndDeletesLeavesTheFileSound) {
  // The seed is fixed, so a failing step number can be reached again by running the test once
  // more.
  unsigned seed = 20270110;
  auto rnd = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // The result lies between 0 and n - 1.
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  int counter = 0;
  auto text = [&](int n) {
    Lines l;
    for (int i = 0; i < n; ++i)
      l.push_back(Text(static_cast<std::size_t>(10 + rnd(70)), static_cast<char>('a' + rnd(26))));
    return l;
  };
  for (int step = 0; step < 120; ++step) {
    std::string log = "step " + std::to_string(step) + ":";
    // Updating and deleting need a current thought. A confirmed deletion leaves none, so the step
    // after it makes a new one.
    const int what = b.current_thought.empty() || step == 0 ? 0 : rnd(6);
    if (what == 0) {
      std::vector<Cat> cats;
      std::vector<std::string> values;
      for (int k = rnd(3); k > 0; --k) values.push_back(std::to_string(++counter));
      // The values are complete before any pointer to them is taken, because a growing vector may
      // move its strings. They must also outlive make_thought, as Cat holds only pointers.
      for (std::size_t k = 0; k < values.size(); ++k) {
        // P is always alpha-numeric and Q numeric. Sharing two names among many thoughts makes the
        // use counts rise and fall.
        const char* name = k == 0 ? "P" : "Q";
        cats.push_back({name, number_of(name) ? "" : (k == 0 ? "A" : "N"), values[k].c_str()});
      }
      make_thought(text(1 + rnd(12)), cats);
      // Collects the new thought, so that later browsing and deleting have list entries to work
      // on. make_thought has already run its own keys, and this one is served by the run below.
      f(5);
      log += " new with " + std::to_string(cats.size());
    } else if (what == 1 || what == 2) {
      const int state = rnd(5) == 0 ? 0 : 2;
      // The 0 to 13 lines are laid over the start of the loaded text, and loaded lines beyond them
      // stay.
      edits.push_back({text(rnd(14)), state});
      f(3);
      // An unchanged text asks nothing, so an answer may be typed only when the state is not 0.
      if (state) type(rnd(5) == 0 ? "N" : "Y");
      log += " update";
    } else if (what == 3) {
      delete_current(rnd(4) == 0 ? "N" : "Y");
      log += " delete";
    } else {
      key(rnd(2) ? scan::kLeft : scan::kRight);
      log += " browse";
    }
    run();
    // Status -1 means that the module was still waiting for keys when the script ran out. Row 24
    // is logged for the message it would show otherwise.
    ASSERT_EQ(status, -1) << log << "\n" << row(24);
    ASSERT_TRUE(back_at_menu()) << log;
    ASSERT_EQ(faults(), "") << log;
    for (const ThoughtList* list : {&b.collected, &b.kept_list, &b.prior_list}) {
      if (*list == "A") continue;
      // Steps over the two-character entries, and the bound keeps the second character of the last
      // one inside the list.
      for (std::size_t p = 1; p + 1 <= list->size(); p += 2) {
        const int t = int_at(*list, static_cast<int>(p));
        if (t) {
          // The first character of a deleted thought's record is overwritten, so an entry that
          // still named one would fail here.
          ASSERT_EQ(byte_at(record(t), 1), engine::layout::kThoughtFile) << log << ": entry " << p;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zarn::test
