// The conversion between the system's lines and the bytes of host text files.
#include "platform/host_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn::platform {
namespace {

std::vector<Text> split(std::string_view bytes, std::size_t piece) {
  LineSplitter s;
  std::vector<Text> lines;
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    s.feed(bytes.substr(i, piece));
    while (auto l = s.next()) lines.push_back(*l);
  }
  s.finish();
  while (auto l = s.next()) lines.push_back(*l);
  return lines;
}

TEST(LineSplitter, EndsLinesAtCrLfLfOrCrAndTheTextAtCtrlZAtTheEndOfTheFile) {
  struct Case {
    std::string bytes;
    std::vector<Text> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},  // a last line without an end
      {"one\n\n", {"one", ""}},      // an empty line before the end
      {"one\rtwo\r\r\n", {"one", "two", ""}},
      {"one\r\n\x1a", {"one"}},
      {"one\x1a\x1a", {"one"}},
      {"\x1a", {}},
      // A Ctrl-Z that something follows is a character of its line: the character 26.
      {"one\x1atwo\r\nthree\r\n", {"one\x1atwo", "three"}},
      {"\x1a\r\n\x1a\x1ax\n", {"\x1a", "\x1a\x1ax"}},
      {"a\r\x1a\n", {"a", "\x1a"}},
      {std::string("a\0b\tc\n", 6), {std::string("a\0b\tc", 5)}},
  };
  for (const auto& c : cases) {
    // However the bytes arrive, the lines are the same: a CR LF may be split between pieces.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{64}})
      EXPECT_EQ(split(c.bytes, piece), c.lines)
          << testing::PrintToString(c.bytes) << " in pieces of " << piece;
  }
}

TEST(LineSplitter, KeepsTheBytesThatEndedEachLine) {
  LineSplitter s;
  s.feed("a\r\nb\nc\r");
  s.feed("\rd");
  s.finish();
  std::vector<std::pair<Text, Text>> got;
  while (auto l = s.next_ended()) got.emplace_back(l->text, l->end);
  EXPECT_EQ(got, (std::vector<std::pair<Text, Text>>{
                     {"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"", "\r"}, {"d", ""}}));
}

TEST(HostText, EncodesLinesAsCodesOrAsTheUtf8OfTheirGlyphs) {
  struct Case {
    Text line;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"plain text", "plain text"},
      {"caf\x82 \x81", "caf\xC3\xA9 \xC3\xBC"},                                  // é ü
      {"\xC4\xC4\xB3", "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x82"},                  // ─ ─ │
      {"\x01\x0D\x1A\x7F", "\xE2\x98\xBA\xE2\x99\xAA\xE2\x86\x92\xE2\x8C\x82"},  // ☺ ♪ → ⌂
      {"a\tb", "a\tb"},          // a tab stays a tab
      {Text("a\0b", 3), "a b"},  // NUL is a blank
      {"\xFF", "\xC2\xA0"},      // the no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_line(c.line, TextEncoding::Cp437), c.line);
    EXPECT_EQ(encode_line(c.line, TextEncoding::Utf8), c.utf8) << testing::PrintToString(c.line);
  }
}

TEST(HostText, EveryCodeWrittenInUtf8ReadsBackAsItself) {
  Text all;
  for (int c = 1; c <= 255; ++c) all += static_cast<char>(c);
  const std::string bytes = encode_line(all, TextEncoding::Utf8);
  EncodingSniffer sniff;
  sniff.feed(bytes);
  ASSERT_EQ(sniff.encoding(), TextEncoding::Utf8);
  const DecodedLine d = decode_line(bytes, TextEncoding::Utf8);
  EXPECT_EQ(d.text, all);
  EXPECT_TRUE(d.replaced.empty());
  // Nothing that ends a line or the text is written in UTF-8, so the line stays one line.
  EXPECT_EQ(split(bytes, 64).size(), 1u);
}

TEST(HostText, ReadsUtf8OnlyWhenEveryLineIsValidAndOneHoldsAMultiByteSequence) {
  struct Case {
    std::vector<std::string> lines;
    TextEncoding encoding;
  };
  const std::vector<Case> cases = {
      {{"only ascii", "lines"}, TextEncoding::Cp437},
      {{"ascii", "caf\xC3\xA9"}, TextEncoding::Utf8},
      {{"caf\x82"}, TextEncoding::Cp437},              // a lone high byte
      {{"caf\xC3\xA9", "\x82"}, TextEncoding::Cp437},  // one bad line decides
      {{"\xC0\xAF"}, TextEncoding::Cp437},             // an overlong form
      {{"\xED\xA0\x80"}, TextEncoding::Cp437},         // a surrogate
      {{"\xF4\x90\x80\x80"}, TextEncoding::Cp437},     // past U+10FFFF
      {{"\xE2\x82"}, TextEncoding::Cp437},             // cut short by the line end
      {{"\xF0\x9F\x98\x80"}, TextEncoding::Utf8},      // four bytes
      {{"\xC9\xCD\xBB"}, TextEncoding::Cp437},         // CP437 box corners ╔═╗
  };
  for (const auto& c : cases) {
    EncodingSniffer sniff;
    for (const auto& l : c.lines) sniff.feed(l);
    EXPECT_EQ(sniff.encoding(), c.encoding) << testing::PrintToString(c.lines);
  }
}

TEST(HostText, DecodesToTheCharacterSetWithQuestionMarksForWhatItLacks) {
  struct Case {
    std::string bytes;
    TextEncoding encoding;
    bool first;
    Text text;
    std::vector<std::size_t> replaced;
  };
  const std::vector<Case> cases = {
      {"\xC3\xA9 \xC3\xBC \xE2\x82\xAC", TextEncoding::Utf8, false, "\x82 \x81 ?", {4}},  // é ü €
      {"\xE2\x94\x80\xE2\x98\xBA\xC2\xA0", TextEncoding::Utf8, false, "\xC4\x01\xFF", {}},
      {"a\tb\x07", TextEncoding::Utf8, false, "a\tb\x07", {}},  // ASCII controls stay
      {"\xEF\xBB\xBFhi", TextEncoding::Utf8, true, "hi", {}},   // a byte-order mark at the start
      {"\xEF\xBB\xBFhi", TextEncoding::Utf8, false, "?hi", {0}},
      {"?\xFF?", TextEncoding::Utf8, false, "???", {1}},  // a byte that is no UTF-8
      {"caf\x82\xFF", TextEncoding::Cp437, false, "caf\x82\xFF", {}},
      {std::string("\0a\0", 3), TextEncoding::Cp437, false, " a ", {}},  // never a coded line
      {std::string("\0a", 2), TextEncoding::Utf8, false, " a", {}},
  };
  for (const auto& c : cases) {
    const DecodedLine d = decode_line(c.bytes, c.encoding, c.first);
    EXPECT_EQ(d.text, c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(d.replaced, c.replaced) << testing::PrintToString(c.bytes);
  }
}

TEST(HostText, CutsALineLongerThanARowAfterABlankOrAPunctuationMark) {
  const std::string words = std::string(69, 'a') + "," + std::string(30, 'b');  // 100 characters
  struct Case {
    std::string line;
    std::size_t first;
  };
  const std::vector<Case> cases = {
      {std::string(80, 'x'), 80},
      {std::string(80, 'x') + " tail", 80},  // a blank at 81: after 80
      {words, 70},                           // after the comma at 70
      {std::string(40, 'x') + " " + std::string(50, 'y'), 41},
      {std::string(79, 'x') + "!" + "yy", 80},
      {std::string(120, 'x'), 80},  // nowhere to cut: after 80
  };
  for (const auto& c : cases) EXPECT_EQ(line_cut(c.line), c.first) << c.line;
}

TEST(HostText, NamesTheEncodingsOfTheSetting) {
  EXPECT_EQ(text_encoding_named("cp437"), TextEncoding::Cp437);
  EXPECT_EQ(text_encoding_named("CP437"), TextEncoding::Cp437);
  EXPECT_EQ(text_encoding_named("utf-8"), TextEncoding::Utf8);
  EXPECT_EQ(text_encoding_named("UTF8"), TextEncoding::Utf8);
  EXPECT_EQ(text_encoding_named("latin1"), std::nullopt);
  EXPECT_EQ(text_encoding_named(""), std::nullopt);
}

}  // namespace
}  // namespace zarn::platform
