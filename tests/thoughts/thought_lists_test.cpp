/*
 * Checks how list_switch moves thought lists between the active place (collected) and the parked
 * ones (kept_list, prior_list), together with their positions. The parked place whose list is
 * active holds the marker "A" instead of a list. list_position, which looks up one two-byte entry,
 * is tested without a session.
 */
#include "thoughts/thought_lists.h"

#include <gtest/gtest.h>

#include "tests/support/test_platform.h"

namespace zarn::thoughts {
namespace {

struct ThoughtLists : ::testing::Test {
  test::TestSession t;
  HandoverBlock& b = t.block();
};

TEST_F(ThoughtLists, ActivateParkAndReactivateKeepPositions) {
  b.kept_list = int_text(5) + int_text(9);
  b.kept_pos = 3;
  EXPECT_EQ(list_switch(t.session, "G"), Text(kCollectionLabel));
  EXPECT_EQ(b.collected, int_text(5) + int_text(9));
  EXPECT_EQ(b.kept_list, "A");
  EXPECT_EQ(b.collected_pos, 3);

  // "G" again parks the collection and activates it at the same position.
  b.collected_pos = 1;
  list_switch(t.session, "G");
  EXPECT_EQ(b.collected_pos, 1);
  EXPECT_EQ(b.kept_list, "A");

  // Switching to the selection parks the collection with its position.
  b.prior_list = int_text(7);
  b.prior_pos = 1;
  EXPECT_EQ(list_switch(t.session, "I"), Text(kSelectionLabel));
  EXPECT_EQ(b.kept_list, int_text(5) + int_text(9));
  EXPECT_EQ(b.kept_pos, 1);
  EXPECT_EQ(b.collected, int_text(7));
  EXPECT_EQ(list_label(b), kSelectionLabel);
}

TEST_F(ThoughtLists, ParkingTwiceChangesNothing) {
  b.kept_list = int_text(5);
  list_switch(t.session, "G");
  // An empty letter parks the active list and activates none, so there is no label to return.
  EXPECT_EQ(list_switch(t.session, ""), std::nullopt);
  // This is a copy, not a reference, so the second parking cannot change it.
  HandoverBlock before = b;
  list_switch(t.session, "");
  EXPECT_EQ(b.collected, before.collected);
  EXPECT_EQ(b.kept_list, before.kept_list);
  EXPECT_EQ(b.prior_list, before.prior_list);
}

TEST(ListPosition, FindsTheFirstWholeEntryOfTheThought) {
  // 0x0105 and 0x0501 share bytes: only an entry on a 2-byte boundary counts.
  const Text list = int_text(0x0105) + int_text(0x0501) + Text(2, '\0') + int_text(9) + int_text(9);
  // The entries start at offsets 0, 2, 4, 6 and 8, so the doubled 9 is found at 6.
  EXPECT_EQ(list_position(list, int_text(0x0501)), 2u);
  EXPECT_EQ(list_position(list, int_text(9)), 6u);
  EXPECT_EQ(list_position(list, Text(2, '\0')), 4u);
  EXPECT_EQ(list_position(list, Text("\x01\x01", 2)), std::nullopt);
  EXPECT_EQ(list_position(list + "\x07", Text("\x07\x00", 2)), std::nullopt);
  EXPECT_EQ(list_position(kMarker, int_text(1)), std::nullopt);
}

TEST_F(ThoughtLists, MarkerLostIsSystemError560) {
  // Neither parked place holds the marker, so nothing tells which list is the active one.
  b.collected = int_text(1);
  b.kept_list = "";
  b.prior_list = "";
  EXPECT_THROW(list_switch(t.session, "G"), Transfer);
  EXPECT_NE(t.row(24).find("CODE = 560"), std::string::npos);
}

}  // namespace
}  // namespace zarn::thoughts
