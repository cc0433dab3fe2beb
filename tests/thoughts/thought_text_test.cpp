// The text search of the selection: a thought's lines read as one text in which each line end
// counts as a blank.
#include "thoughts/thought_text.h"

#include <gtest/gtest.h>

#include "base/dates.h"
#include "engine/layouts.h"
#include "tests/support/engine_fixture.h"

namespace zarn::thoughts {
namespace {

// A thought record holding the lines in its own text area (no continuation record).
Text thought_with(const std::vector<Text>& lines) {
  engine::layout::ThoughtRecord t;
  t.head = 2;
  t.date = kNoDate;
  t.set_lines(lines);
  return t.bytes();
}

TEST(TextSearch, ALineEndCountsAsABlank) {
  const Text coded = Text(1, '\0') + chr(112) + chr(3) + "HEL" + chr(3) + chr(2) + "LO";
  struct Case {
    std::vector<Text> lines;
    const char* text;
    bool found;
  };
  const Case cases[] = {
      {{"some red", "body text"}, "redbody", false},  // two words on two lines are never one
      {{"some red", "body text"}, "red body", true},
      {{"some red", "body text"}, "d b", true},
      {{"a", "b", "c"}, "a b c", true},  // across two line ends, past a line of one character
      {{"a", "", "c"}, "a  c", true},    // an empty line between: two line ends
      {{"abcdefghijkl", "mnop"}, "jkl mnop", true},
      {{"abc"}, " ", false},  // no line end after the last line
      {{"abc", "def"}, " ", true},
      {{"Tax notes"}, "TAX", false},    // case counts
      {{coded, "x"}, "HELLO x", true},  // a coded line's characters, not its codes
      {{coded}, "\x70", false},
      {{"x", coded}, "x HEL", true},
  };
  test::EngineSession es;
  for (const Case& c : cases) {
    TextSearch search({"", c.text, ""});
    ASSERT_TRUE(search.any());
    EXPECT_EQ(search.found_in(es.rm(), thought_with(c.lines)), c.found) << c.text;
  }
  EXPECT_FALSE(TextSearch({"", "", ""}).any());
}

}  // namespace
}  // namespace zarn::thoughts
