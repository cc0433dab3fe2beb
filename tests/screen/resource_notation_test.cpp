// The resource compiler: notation snippets to exact coded-line bytes, and its errors.
#include "screen/resource_notation.h"

#include <gtest/gtest.h>

namespace zarn::screen {
namespace {

// Builds text from codes, since coded lines can contain a 0, which would end an ordinary C string.
Text bytes(std::initializer_list<int> codes) {
  Text t;
  for (int c : codes) t += chr(c);
  return t;
}

// Parses one source into a new set. The default file name is the one the expected error texts
// begin with. Links are not resolved here; that takes validate_resource_set().
ResourceSet parse(std::string_view source, std::string_view file = "t.zrs") {
  ResourceSet set;
  parse_resource_file(file, source, set);
  return set;
}

// The error text of parsing source, or "" when it parses.
std::string error_of(std::string_view source) {
  // Both stages run, because a link to a topic that does not exist passes the parser and is
  // refused only by the validation.
  try {
    ResourceSet set = parse(source);
    validate_resource_set(set);
  } catch (const ResourceError& e) {
    return e.what();
  }
  return "";
}

TEST(ResourceNotation, BodyLinesCompileToExactCodedLines) {
  struct Case {
    const char* body;
    Text coded;
  };
  // A line that does not begin with 0 is plain text in attribute 3. Otherwise the 0 is followed by
  // segments of attribute, length and characters: "{key}F1{normal} New" becomes 0, then 15, 2,
  // "F1", then 3, 4, " New". Changing to the attribute already in force starts no new segment.
  const Case cases[] = {
      {"Hello", "Hello"},     // plain
      {"Hello   ", "Hello"},  // trailing blanks dropped
      {"{reverse} MENU {normal}",
       bytes({0, 112, 6, ' ', 'M', 'E', 'N', 'U', ' '})},         // kept before a mark
      {"ab{10}cd", bytes({0, 3, 2, 'a', 'b', 10, 2, 'c', 'd'})},  // text before the first mark is 3
      {"{bright}ab{10}cd", bytes({0, 10, 4, 'a', 'b', 'c', 'd'})},  // same attribute: one segment
      {"{1}{2}x", bytes({0, 2, 1, 'x'})},                           // empty segments are not stored
      {"{normal}", bytes({0})},                                     // an explicit empty row
      {"{#16} go", bytes({16, ' ', 'g', 'o'})},           // a character escape keeps it plain
      {"{#0}x", bytes({0, 3, 2, 0, 'x'})},                // ...unless it would begin with 0
      {"a{{b}", "a{b}"},                                  // literal brace
      {"┌─┐│└┘", bytes({218, 196, 191, 179, 192, 217})},  // box drawing
      {"░▒▓█ ↑↓→← ►", bytes({176, 177, 178, 219, ' ', 24, 25, 26, 27, ' ', 16})},
      {"é½°", bytes({130, 171, 248})},
      {"{key}F1{normal} New", bytes({0, 15, 2, 'F', '1', 3, 4, ' ', 'N', 'e', 'w'})},
      {"{131}!{underline}u{dim}d{title}t{shade}s",
       bytes({0, 131, 1, '!', 1, 1, 'u', 8, 1, 'd', 4, 1, 't', 1, 1, 's'})},
  };
  for (const Case& c : cases) {
    ResourceSet set = parse(std::string("@form F\n") + c.body + "\n");
    // There must be exactly one line even for "{normal}": a blank source line at the end of a form
    // would be dropped, while the mark keeps the row.
    ASSERT_EQ(set.texts.size(), 1u) << c.body;
    ASSERT_EQ(set.texts[0].text.lines.size(), 1u) << c.body;
    EXPECT_EQ(set.texts[0].text.lines[0], c.coded) << c.body;
  }
}

TEST(ResourceNotation, SectionsFormsAndMessages) {
  // A directive counts only at the start of a line, so the @field after "Line three" stays text.
  // The carriage return after "Line one" is dropped with the line end.
  ResourceSet set = parse(
      "# a comment\n"
      "\n"
      "@form MENU1-C\n"
      "@start 4\n"
      "Line one\r\n"
      "\n"
      "Line three  @field 5 20 3 X\n"
      "@field 6 11 2 CODE\n"
      "\n"
      "\n"
      "@message 4\n"
      "@column 12\n"
      "@field 7 21 12 NAME\n"
      "│ No.        {bright}           x\n"
      "@message 5\n"
      "\n"
      "@message 120\n"
      "{#35} hash\n");
  const ResourceText* f = set.find(kFormKind, "MENU1-C");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->start_row, 4);
  // Blank lines between sections are not part of the form; inner ones are empty rows.
  EXPECT_EQ(f->text.lines, (std::vector<Text>{"Line one", "", "Line three  @field 5 20 3 X"}));
  ASSERT_EQ(f->fields.size(), 1u);
  EXPECT_EQ(f->fields[0].row, 6);
  EXPECT_EQ(f->fields[0].col, 11);
  EXPECT_EQ(f->fields[0].len, 2);
  EXPECT_EQ(f->fields[0].name, "CODE");
  // Comment lines and blank lines count, so the @form line is the third of the source.
  EXPECT_EQ(f->place.line, 3);

  std::vector<Text> m = set.message_lines();
  // Messages are indexed by their own number, 1 to 120, which leaves entry 0 empty.
  ASSERT_EQ(m.size(), 121u);
  EXPECT_EQ(m[0], "");
  // The box character is one column, and with " No." and 8 blanks makes 13 columns in attribute 3.
  // After the mark come 11 blanks and x, 12 columns in attribute 10.
  EXPECT_EQ(m[4],
            bytes({0, 3, 13, 179}) + " No." + Text(8, ' ') + bytes({10, 12}) + Text(11, ' ') + "x");
  EXPECT_EQ(set.messages[4].column, 12);
  // Message 5 was given with an empty body and message 6 was not given at all. Both yield empty
  // text, and only this flag tells them apart.
  EXPECT_TRUE(set.messages[5].defined);
  EXPECT_EQ(m[5], "");
  // Written as a bare "#", the first character would have made the line a comment.
  EXPECT_EQ(m[120], "# hash");
  EXPECT_FALSE(set.messages[6].defined);
  // Only the form is a stored text; messages are kept apart from them.
  EXPECT_EQ(set.stored_texts().size(), 1u);
}

TEST(ResourceNotation, HelpIsPaddedSoThatItsLinksAreOnRow22OfTheLastPage) {
  const Text words = "  EXIT   MENU2   CONVERSING";
  // The links row is one segment in attribute 10 and 27 columns long: 2 blanks, then the words of
  // 4, 5 and 10 letters with 3 blanks between them.
  const Text links = bytes({0, 10, static_cast<int>(words.size())}) + words;
  // The sizes sit on both sides of the page limits, where one more line forces another page.
  for (int body : {0, 1, 19, 20, 39, 40, 45}) {
    std::string src = "@help CONVERSING\n@links EXIT MENU2 CONVERSING\n";
    for (int i = 0; i < body; ++i) src += "line " + std::to_string(i) + "\n";
    // MENU2 is defined so that the link to it resolves. CONVERSING may link to itself, and EXIT
    // needs no topic.
    src += "@help MENU2\nx\n";
    ResourceSet set = parse(src);
    const ResourceText* h = set.find(kHelpKind, "CONVERSING");
    ASSERT_NE(h, nullptr);
    const auto& lines = h->text.lines;
    // The links row takes one line, and the total is rounded up to whole pages of 20. A body of 19
    // still fits one page, 20 needs two, and 45 gives (45 + 1 + 19) / 20 = 3.
    std::size_t pages = body < 20 ? 1 : (static_cast<std::size_t>(body) + 1 + 19) / 20;
    ASSERT_EQ(lines.size(), 20 * pages) << body;
    EXPECT_EQ(lines.back(), links) << body;
    if (body > 0) {
      EXPECT_EQ(lines[static_cast<std::size_t>(body) - 1], "line " + std::to_string(body - 1));
    }
    // The padding goes between the body and the links row, as empty lines.
    for (std::size_t i = static_cast<std::size_t>(body); i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i], "");
    EXPECT_NO_THROW(validate_resource_set(set));
  }
  // Without @links the text offers EXIT; topics are filed under their first 12 characters.
  ResourceSet set = parse("@help AVERYLONGTOPICNAME\nSome help.\n");
  ASSERT_EQ(set.texts.size(), 1u);
  EXPECT_EQ(set.texts[0].text.kind, kHelpKind);
  EXPECT_EQ(set.texts[0].text.name, "AVERYLONGTOP");
  EXPECT_EQ(set.texts[0].text.lines.back(), bytes({0, 10, 6}) + "  EXIT");
  // A lookup by the full name succeeds too, so find() shortens help names in the same way as
  // filing does. Form names longer than 12 characters are refused instead.
  EXPECT_NE(set.find(kHelpKind, "AVERYLONGTOPICNAME"), nullptr);
}

TEST(ResourceNotation, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // Some limits are worked out from several values. Marks take no columns, so the {reverse} line
  // counts 81. A message at column 71 has 80 - 71 + 1 = 10 columns left, and a field of 3 at
  // column 79 would end at 81. For the CAT field, screen column 21 is the tenth column of a line
  // drawn from column 12, which holds an x. Errors about a covered field give the line of the
  // @field first and that of the text in brackets.
  const Case cases[] = {
      {"stray text\n", "t.zrs:1: text outside a section"},
      {"@form F\n@colour 3\n", "t.zrs:2: unknown directive @colour"},
      {"@field 1 1 1 X\n", "t.zrs:1: @field outside a section"},
      {"@form F\nok\n{glow}x\n", "t.zrs:3: unknown attribute {glow}"},
      {"@form F\n{256}x\n", "t.zrs:2: bad attribute {256}"},
      {"@form F\n{#300}\n", "t.zrs:2: bad character code {#300}"},
      {"@form F\nopen {brace\n", "t.zrs:2: markup \"{\" without \"}\""},
      {"@form F\n\n\nα→ok ☃\n", "t.zrs:4: character U+2603 is not in the IBM PC character set"},
      {"@form F\nbad \xC3\n", "t.zrs:2: malformed UTF-8"},
      {"@form F\na\tb\n", "t.zrs:2: tab character"},
      {"@form F\n{reverse}"
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890x\n",
       "t.zrs:2: line of 81 columns is longer than 80"},
      {"@message 3\n@column 71\n12345678901\n", "t.zrs:3: line of 11 columns is longer than 10"},
      {"@form F\n@start 24\na\nb\nc\n",
       "t.zrs:1: form F does not fit: 3 lines from row 24 pass row 25"},
      {"@form F\n@start 26\n", "t.zrs:2: @start needs a row from 1 to 25"},
      {"@form F\n@start 3\nhello world\n@field 3 5 3 NAME\n",
       "t.zrs:4: field NAME is not blank in the text: row 3, column 5 (line 3)"},
      {"@message 61\n@column 12\n@field 7 21 3 CAT\n│ No.    xx\n",
       "t.zrs:3: field CAT is not blank in the text: row 7, column 21 (line 4)"},
      {"@form F\n@field 3 79 3 X\n",
       "t.zrs:2: @field length must be at least 1 and end by column 80"},
      {"@form F\n@field 3 1 X\n", "t.zrs:2: @field needs ROW COL LEN NAME"},
      {"@form TOOLONGFORMNAME\n", "t.zrs:1: a form name has at most 12 characters"},
      {"@form TWO WORDS\n", "t.zrs:1: a name is one word"},
      {"@form\n", "t.zrs:1: @form needs a name"},
      {"@form F\n@form F\n", "t.zrs:2: form \"F\" is already defined at t.zrs:1"},
      {"@message 0\n", "t.zrs:1: @message needs a number from 1 to 120"},
      {"@message 7\nx\n@message 7\n", "t.zrs:3: message line 7 is already defined at t.zrs:1"},
      {"@message 7\none\ntwo\n", "t.zrs:3: message line 7 has more than one line"},
      {"@form F\n@links EXIT\n", "t.zrs:2: @links belongs to a help text"},
      {"@help H\n@start 3\n", "t.zrs:2: @start belongs to a form"},
      {"@help H\n@links\n", "t.zrs:2: @links needs at least one word"},
      {"@help H\n@links EXIT\n@links EXIT\n", "t.zrs:3: @links given twice"},
      {"@help H\nText.\n@links EXIT-HELP NOWHERE\n",
       "t.zrs:3: help text H: @links word \"NOWHERE\" names no help text"},
  };
  for (const Case& c : cases) {
    std::string e = error_of(c.source);
    // Only the beginning is compared, so an error may go on with more detail after the expected
    // text.
    EXPECT_EQ(e.substr(0, std::string(c.error).size()), c.error) << c.source << "\n  got: " << e;
  }
  // More lines than the pool can stage: refused before the fit on the screen is looked at.
  std::string big = "@form BIG\n@start 1\n";
  for (int i = 0; i < 62; ++i) big += "x\n";
  EXPECT_EQ(error_of(big), "t.zrs:1: form BIG has 62 lines; at most 61 fit");
}

TEST(ResourceNotation, LinksAreValidatedAcrossFiles) {
  ResourceSet set;
  // Parsing adds to the set it is given, and an open link is no error yet. Validation therefore
  // belongs after the last file; here it fails until TWO arrives from the second one.
  parse_resource_file("a.zrs", "@help ONE\n@links TWO EXIT\n", set);
  EXPECT_THROW(validate_resource_set(set), ResourceError);
  parse_resource_file("b.zrs", "@help TWO\n@links ONE\n", set);
  // ONE and TWO link to each other, so circular links are allowed.
  EXPECT_NO_THROW(validate_resource_set(set));
  // A name defined in one file cannot be defined again in another.
  try {
    parse_resource_file("c.zrs", "\n@help TWO\n", set);
    FAIL() << "duplicate accepted";
  } catch (const ResourceError& e) {
    EXPECT_STREQ(e.what(), "c.zrs:2: help text \"TWO\" is already defined at b.zrs:1");
  }
}

TEST(ResourceNotation, VersionChangesWithAnyByte) {
  std::string a = "@message 1\nHello\n", b = "@message 1\nHellp\n";
  // These entries hold pointers into a and b, so both strings must stay alive and unchanged while
  // the lists are used.
  std::vector<resources::File> one = {{"m.zrs", a.data(), a.size()}};
  std::vector<resources::File> two = {{"m.zrs", b.data(), b.size()}};
  std::vector<resources::File> renamed = {{"n.zrs", a.data(), a.size()}};
  EXPECT_EQ(resource_version(one), resource_version(one));
  EXPECT_NE(resource_version(one), resource_version(two));
  // The content is the same and only the file name differs, so the name enters the version as
  // well.
  EXPECT_NE(resource_version(one), resource_version(renamed));
  // The text is always 16 hexadecimal digits; the leading zero is kept.
  EXPECT_EQ(resource_version_text(0x0123456789abcdefull), "0123456789abcdef");
  ResourceSet set = compile_resources(one);
  EXPECT_EQ(set.message_lines()[1], "Hello");
}

}  // namespace
}  // namespace zarn::screen

namespace zarn::screen {
namespace {

// Any input either compiles or is refused with a ResourceError; nothing else escapes.
TEST(ResourceNotation, ArbitraryInputIsCompiledOrRefused) {
  // The pieces mix whole directives with markup that is cut short and with broken UTF-8.
  // "\xE2\x94" is a box drawing character without its last byte, and the next piece is a complete
  // one.
  const char* pieces[] = {"@form F\n",
                          "@help H\n",
                          "@message 9\n",
                          "@start 3\n",
                          "@field 3 1 2 X\n",
                          "@links EXIT H\n",
                          "@column 5\n",
                          "{",
                          "}",
                          "{#",
                          "{1",
                          "{reverse}",
                          "{{",
                          "#",
                          "\n",
                          " ",
                          "x",
                          "\xE2\x94",
                          "\xE2\x94\x80",
                          "\xFF",
                          "\r\n",
                          "@",
                          "{#999}",
                          "{bright"};
  // A fixed seed makes every run try the same 3000 inputs, so a failure can be repeated.
  unsigned seed = 12345;
  // Unsigned arithmetic wraps, which this generator relies on. Bits 16 to 30 are taken because the
  // low bits of such a sequence repeat after a short period.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 3000; ++round) {
    std::string src;
    int n = static_cast<int>(next() % 40);
    // n can be 0, so empty input is among the cases.
    for (int i = 0; i < n; ++i) src += pieces[next() % (sizeof pieces / sizeof *pieces)];
    try {
      ResourceSet set = parse(src);
      validate_resource_set(set);
      // The longest coded line is the leading 0 plus 80 segments of one column, each with
      // attribute, length and character: 1 + 80 * 3 = 241.
      for (const ResourceText& t : set.texts)
        for (const Text& line : t.text.lines) EXPECT_LE(line.size(), 241u);
    } catch (const ResourceError&) {
    }
  }
}

}  // namespace
}  // namespace zarn::screen
