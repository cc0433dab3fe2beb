#include "platform/console_text.h"

#include <gtest/gtest.h>

namespace zarn::platform {
namespace {

TEST(ConsoleText, ControlBytesAreShownEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain /home/ann/BOOKS.T22", "plain /home/ann/BOOKS.T22"},
      {"", ""},
      {"\x1b]2;OWNED\x07.T22", "\\x1b]2;OWNED\\x07.T22"},  // a window-title sequence
      {std::string("a\0b", 3), "a\\x00b"},
      {"one\ntwo\r\t", "one\\x0atwo\\x0d\\x09"},
      {"\x7f", "\\x7f"},
      {"\"\\x1B\" in C:\\X", "\"\\x1B\" in C:\\X"},  // a text escaped already is kept
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x9a",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\x9a"},  // UTF-8 kept
      {"\x9b"
       "31m",
       "\\x9b31m"},  // a raw C1 CSI
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},         // the same encoded as UTF-8
      {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is not a control
      {"\x82"
       "BOOKS",
       "\\x82BOOKS"},     // a PC character byte on its own
      {"\xc3", "\\xc3"},  // a sequence cut short
      {"\xc3\x1b", "\\xc3\\x1b"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(escape_controls(in), want) << in;
}

}  // namespace
}  // namespace zarn::platform
