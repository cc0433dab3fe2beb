/*
 * Walks a collected list of two thoughts with first_job_thought and next_job_thought, checking
 * after each call that the handover block holds that thought's record, line count and text. The
 * first call also has to set the screen label, and the call after the last thought has to answer
 * kMatchNone.
 */
#include "utility/job_thoughts.h"

#include <gtest/gtest.h>

#include "engine/layouts.h"
#include "tests/support/app_builder.h"
#include "tests/support/engine_fixture.h"
#include "thoughts/next_match.h"
#include "thoughts/thought_lists.h"

namespace zarn::utility {
namespace {

TEST(JobThoughts, TheCollectionIsReadThoughtByThoughtWithItsLinesPastTombstones) {
  test::EngineSession es;
  test::AppBuilder app(es.session);
  std::vector<Text> long_text;
  for (int i = 1; i <= 30; ++i) long_text.push_back("line " + std::to_string(i));
  const int first = app.add_thought(5000, {"one", "two"});
  const int second = app.add_thought(5001, long_text);
  HandoverBlock& b = es.block();
  thoughts::list_switch(es.session, "G");
  // The list is a run of record numbers as int texts; the zero between the two stands for an entry
  // that was removed.
  b.collected = int_text(first) + int_text(0) + int_text(second);
  // Lies just behind the two lines of the first thought. Loading that thought must blank it, or
  // its text would seem to run on.
  b.pool[3] = "left over";
  screen::Screen scr(es.session, app.rm(), es.setting().screen);

  ASSERT_EQ(first_job_thought(es.session, app.rm(), scr), thoughts::kMatchFound);
  EXPECT_EQ(scr.screen_label, thoughts::kCollectionLabel);
  EXPECT_EQ(int_at(b.current_thought, engine::layout::kRecordNumberPos), first);
  EXPECT_EQ(b.text_last, 2);
  EXPECT_EQ(b.pool[2], "two");
  EXPECT_EQ(b.pool[3], "");

  ASSERT_EQ(next_job_thought(es.session, app.rm()), thoughts::kMatchFound);
  EXPECT_EQ(int_at(b.current_thought, engine::layout::kRecordNumberPos), second);
  EXPECT_EQ(b.text_last, 30);
  EXPECT_EQ(b.pool[30], "line 30");
  EXPECT_EQ(b.collected, int_text(first) + int_text(second));  // the tombstone cut out

  EXPECT_EQ(next_job_thought(es.session, app.rm()), thoughts::kMatchNone);
}

}  // namespace
}  // namespace zarn::utility
