// Next match on a damaged date index: the scan ends, lists no thought twice, and with the shell
// commands' setting passes over the entries it cannot use, telling why.
#include "thoughts/next_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/dates.h"
#include "engine/engine_errors.h"
#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/engine_fixture.h"
#include "thoughts/thought_lists.h"

namespace zarn::thoughts {
namespace {

namespace layout = engine::layout;

// Three thoughts on three days, and the leaf that is the whole date index.
struct ThreeDays {
  test::EngineSession es;
  std::vector<int> thoughts;
  int leaf = 0;
  static constexpr int kEntry = 4;  // date high byte first, then the record number
  ThreeDays() {
    test::AppBuilder app(es.session);
    for (int d = 1; d <= 3; ++d) thoughts.push_back(app.add_thought(date_code(1990, 5, d), {"t"}));
    auto& rm = app.rm();
    rm.select_file(layout::kDateIndex);
    rm.read_first_record();
    leaf = rm.rec_no;
    app.close();
  }
  // Entry i (0-based) of the leaf becomes `entry`, and the engine forgets what it cached of the
  // index, so that the next search reads the file.
  void set_entry(int i, const Text& entry) {
    es.poke(es.main_file(), leaf, layout::kNodeEntriesPos + i * kEntry, entry);
    es.handover(ModuleKind::R);
    es.rm().select_file(layout::kDateIndex);
    es.rm().release();
    es.handover(ModuleKind::M);
  }
  static Text entry(int date, int r) { return int_hi_text(date) + int_text(r); }
  // The thoughts next match lists from a new selection, at most `most` requests.
  std::vector<int> listed(const MatchSetting& setting = {}, int most = 10) {
    HandoverBlock& b = es.block();
    b.date_from = b.date_to = kNoDate;
    list_switch(es.session, "");
    b.prior_list.clear();
    list_switch(es.session, "I");
    auto rm = es.new_manager();
    std::vector<int> got;
    for (int n = 0; n < most && next_match(es.session, *rm, setting) == kMatchFound; ++n)
      got.push_back(int_at(b.collected, b.collected_pos));
    return got;
  }
};

TEST(DamagedDateIndex, AnEntryHeldTwiceListsItsThoughtOnceAndTheScanEnds) {
  ThreeDays t;
  // The third entry becomes a copy of the second.
  t.set_entry(2, ThreeDays::entry(date_code(1990, 5, 2), t.thoughts[1]));
  EXPECT_EQ(t.listed(), (std::vector<int>{t.thoughts[0], t.thoughts[1]}));
}

TEST(DamagedDateIndex, TheCommandsPassOverEntriesTheyCannotUse) {
  ThreeDays t;
  // The first entry names the date index's own leaf; the second carries another date.
  t.set_entry(0, ThreeDays::entry(date_code(1990, 5, 1), t.leaf));
  t.set_entry(1, ThreeDays::entry(date_code(1990, 5, 2), t.thoughts[2]));
  struct Told {
    int record;
    PassedOver why;
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;
  MatchSetting commands;
  commands.on_passed_over = [&](int r, PassedOver why) { told.push_back({r, why}); };
  EXPECT_EQ(t.listed(commands), std::vector<int>{t.thoughts[2]});
  EXPECT_EQ(told, (std::vector<Told>{{t.leaf, PassedOver::Unreadable},
                                     {t.thoughts[2], PassedOver::NotItsThought}}));
  // On the screens a record that is no thought is the system-error report, as it always was.
  test::expect_system_error(t.es, engine::err::kWrongObject, layout::kThoughtFile,
                            [&] { t.listed(); });
}

}  // namespace
}  // namespace zarn::thoughts
