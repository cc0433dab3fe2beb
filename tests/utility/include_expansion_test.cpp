/*
 * Builds a few categorized thoughts, has look_up_include resolve command lines against them, and
 * compares the thought number or the error text that comes back. GoogleTest constructs a new
 * fixture for each test, so thoughts and stack entries made in one do not reach another. The
 * recognition test at the end needs no fixture, since is_include judges the text alone.
 */
#include "utility/include_expansion.h"

#include <gtest/gtest.h>

#include "tests/support/app_builder.h"
#include "tests/support/engine_fixture.h"

namespace zarn::utility {
namespace {

constexpr int kToday = 5000;

class IncludeLookupTest : public ::testing::Test {
 protected:
  IncludeLookupTest() : app(es.session) {
    notes_q1 = app.add_thought(kToday, {"quarter one"}, {{"NOTES", 'D', "Q1"}});
    notes_q2 = app.add_thought(kToday, {"quarter two"}, {{"NOTES", 'D', "Q2"}});
    // The next category holds the value Q3 that NOTES lacks.
    app.add_thought(kToday, {"other"}, {{"OTHER", 'D', "Q3"}});
    app.add_thought(kToday, {"sized"}, {{"SIZE", 'C', "5"}});
  }

  IncludeLookup look_up(std::string_view command, int current = 1) {
    return look_up_include(es.session, app.rm(), command, stack, current);
  }

  // Declared ahead of app, which is constructed on its session; members are built in declaration
  // order.
  test::EngineSession es;
  test::AppBuilder app;
  IncludeStack stack;
  int notes_q1 = 0, notes_q2 = 0;
};

TEST_F(IncludeLookupTest, FindsTheThoughtOfTheCategoryAndValue) {
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q1)").thought, notes_q1);
  // Blanks between the value and the closing parenthesis do not count as part of the value.
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q2  )").thought, notes_q2);
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q2").thought, notes_q2);  // no closing parenthesis
  EXPECT_TRUE(look_up("\\INCLUDE NOTES(Q1)").error.empty());
}

TEST_F(IncludeLookupTest, ALineThatCannotBeExpandedGetsItsError) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\INCLUDE NOTES (Q1)", kIncludeNotFound},  // the name then ends in a blank
      {"\\INCLUDE PEOPLE(Q1)", kIncludeNotFound},
      {"\\INCLUDE SIZE(5)", kIncludeNotAlpha},
      {"\\INCLUDE NOTES(Q9)", kIncludeNoThought},
      {"\\INCLUDE NOTES(Q)", kIncludeNoThought},   // Q1 is the first not below Q, but not Q
      {"\\INCLUDE NOTES(Q3)", kIncludeNoThought},  // OTHER's Q3 is not NOTES'
      {"\\INCLUDE NOTES", kIncludeNoThought},
  };
  for (const auto& [command, error] : cases) {
    SCOPED_TRACE(command);
    const IncludeLookup got = look_up(command);
    EXPECT_EQ(got.thought, 0);
    EXPECT_EQ(got.error, "\x04" + std::string(error));
  }
}

TEST_F(IncludeLookupTest, TheStackBoundsTheDepthAndRefusesAThoughtInsideItself) {
  stack.push({notes_q1, 3});
  // The refusal depends on the current thought, not on the stacked ones: Q1 is on the stack in
  // both calls but is refused only while it is also current.
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q1)", notes_q1).error, "\x04" + std::string(kIncludeNesting));
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q1)", notes_q2).thought, notes_q1);
  while (!stack.full()) stack.push({100 + stack.size(), 1});
  EXPECT_EQ(stack.size(), kIncludeDepth);
  // Q2 is current here as well, so both refusals would apply; the full stack is the one reported.
  EXPECT_EQ(look_up("\\INCLUDE NOTES(Q2)", notes_q2).error, "\x04" + std::string(kIncludeTooMany));
  // Each filler took its number from the size before its push, so the top one is 100 +
  // kIncludeDepth - 1. One pop is enough to make room again.
  EXPECT_EQ(stack.pop().thought, 100 + kIncludeDepth - 1);
  EXPECT_FALSE(stack.full());
}

TEST(IncludeCommand, IsRecognizedByItsWord) {
  EXPECT_TRUE(is_include("\\INCLUDE NOTES(Q1)"));
  // The word needs no separator after it, but it must be complete and in capitals.
  EXPECT_TRUE(is_include("\\INCLUDEXNOTES"));
  EXPECT_FALSE(is_include("\\INCLUD"));
  EXPECT_FALSE(is_include("\\include NOTES"));
}

}  // namespace
}  // namespace zarn::utility
