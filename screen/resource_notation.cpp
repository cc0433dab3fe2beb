/*
 * Compiles the source notation for forms, help texts and message lines into coded lines, stopping
 * at the first error with a ResourceError that names file and line. FileParser gathers one section
 * at a time in a Pending; the next section directive or the end of the file closes it, and only
 * then are its lines compiled, its limits checked and the result added to the ResourceSet. The set
 * is shared by the files, so duplicates are caught across them, while help links are checked after
 * the last file because they may point forward.
 */
#include "screen/resource_notation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace zarn::screen {

namespace {

constexpr int kNormal = 3;
constexpr int kLinksAttribute = 10;
constexpr int kNameLength = 12;

struct NamedAttribute {
  std::string_view name;
  int value;
};

// The names are shorthand for numbers: {reverse} and {112} set the same attribute. The comparison
// is exact, so names are written in lower case.
constexpr NamedAttribute kNamedAttributes[] = {
    {"normal", 3}, {"title", 4}, {"shade", 1},   {"bright", 10},   {"reverse", 112},
    {"key", 15},   {"dim", 8},   {"blink", 131}, {"underline", 1},
};

// One body line as written in the source.
struct SourceLine {
  std::string text;
  int line = 0;
};

// A body line compiled: its coded line and the cells it draws from its first column.
struct CompiledLine {
  Text coded;
  // One code per column, without attributes, so widths and field positions are counted in screen
  // columns and not in bytes of source or coded line.
  std::vector<int> chars;
};

// Being noreturn, it lets the code after a failed check rely on the value checked, such as an
// optional that holds a number.
[[noreturn]] void fail(const std::string& file, int line, const std::string& message) {
  throw ResourceError(file + ":" + std::to_string(line) + ": " + message);
}

std::string place_text(const SourcePlace& p) { return p.file + ":" + std::to_string(p.line); }

// Removes blanks only. A tab stays, so a line outside a section that holds just a tab still counts
// as text there.
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view trim_trailing_blanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The words are views into s and must not outlive it. Runs of blanks separate words and never
// yield an empty one.
std::vector<std::string_view> words_of(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// The whole word has to be a number: "12a", "+5" and an empty word give nothing. The limit of six
// characters keeps the value well inside int; the range is checked by the caller.
std::optional<int> number_of(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Decodes one UTF-8 character at s[i], advancing i. Returns -1 for malformed input.
long decode_utf8(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // Needs i < s.size(). On malformed input i is left where it was.
  unsigned char b = byte(i);
  int extra;
  long cp;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return -1;
  }
  // The sequence is cut off by the end of the line; checked before the following bytes are read.
  if (i + static_cast<std::size_t>(extra) >= s.size()) return -1;
  for (int k = 1; k <= extra; ++k) {
    unsigned char c = byte(i + static_cast<std::size_t>(k));
    if ((c & 0xC0) != 0x80) return -1;
    // Each continuation byte adds six bits. E2 96 92 goes from 2 to 0x96 and then to 0x2592.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Smallest code point for each number of extra bytes. A longer encoding than needed is refused:
  // C0 80 decodes to 0, below 0x80. Surrogates and values above 10FFFF are refused as well.
  static constexpr long kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::string hex_code_point(long cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04lX", cp);
  return buf;
}

// Compiles one body line: markup to attributes, UTF-8 to character codes.
CompiledLine compile_line(const std::string& file, const SourceLine& src) {
  // Trailing blanks go before the markup is read, so a blank that must stay at the end, for
  // instance in reverse, is written {#32}: the line then ends in a brace.
  std::string_view s = trim_trailing_blanks(src.text);
  std::vector<std::pair<int, int>> cells;  // character, attribute
  int attr = kNormal;
  // Set by any attribute markup, even one that names the normal attribute; it forces the segmented
  // form below.
  bool marked = false;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '\t') fail(file, src.line, "tab character (use blanks)");
    if (b != '{') {
      long cp = decode_utf8(s, i);
      if (cp < 0) fail(file, src.line, "malformed UTF-8");
      int code = platform::cp437_code(static_cast<char32_t>(cp));
      if (code < 0)
        fail(file, src.line,
             "character " + hex_code_point(cp) + " is not in the IBM PC character set");
      cells.emplace_back(code, attr);
      continue;
    }
    // Tested before the search for a closing brace, so "{{3}" draws the three characters {3} and
    // sets no attribute. A closing brace on its own needs no doubling.
    if (i + 1 < s.size() && s[i + 1] == '{') {
      cells.emplace_back('{', attr);
      i += 2;
      continue;
    }
    std::size_t close = s.find('}', i);
    if (close == std::string_view::npos)
      fail(file, src.line, "markup \"{\" without \"}\" (write {{ for a brace)");
    std::string_view inner = s.substr(i + 1, close - i - 1);
    i = close + 1;
    // With # the number is a character code, without it an attribute: {#178} draws one cell, {178}
    // only changes the colour of the cells after it.
    if (!inner.empty() && inner[0] == '#') {
      auto code = number_of(inner.substr(1));
      if (!code || *code > 255)
        fail(file, src.line, "bad character code {" + std::string(inner) + "}");
      cells.emplace_back(*code, attr);
      continue;
    }
    if (auto n = number_of(inner)) {
      if (*n > 255) fail(file, src.line, "bad attribute {" + std::string(inner) + "} (0 to 255)");
      attr = *n;
      marked = true;
      continue;
    }
    auto named = std::find_if(std::begin(kNamedAttributes), std::end(kNamedAttributes),
                              [&](const NamedAttribute& a) { return a.name == inner; });
    if (named == std::end(kNamedAttributes))
      fail(file, src.line, "unknown attribute {" + std::string(inner) + "}");
    attr = named->value;
    marked = true;
  }

  CompiledLine out;
  for (auto& c : cells) out.chars.push_back(c.first);
  // A plain line must not begin with byte 0, because that byte announces the segmented form. A
  // line that starts with {#0} is therefore segmented even without attribute markup. An empty
  // unmarked line compiles to an empty text.
  if (!marked && (cells.empty() || cells.front().first != 0)) {
    for (auto& c : cells) out.coded += chr(c.first);
    return out;
  }
  // Segmented: byte 0, then (attribute, length, characters) for each run of one attribute.
  out.coded = chr(0);
  std::size_t k = 0;
  // Neighbouring cells of equal attribute share one run, whatever markup stood between them.
  // "A{15}B" becomes 0, 3, 1, A, 15, 1, B.
  while (k < cells.size()) {
    std::size_t e = k;
    while (e < cells.size() && cells[e].second == cells[k].second) ++e;
    out.coded += chr(cells[k].second);
    // The run length takes one byte; a line that later passes check_width() has at most 80 cells,
    // so its runs fit.
    out.coded += chr(static_cast<int>(e - k));
    for (std::size_t m = k; m < e; ++m) out.coded += chr(cells[m].first);
    k = e;
  }
  return out;
}

enum class Section { None, Form, Help, Message };

struct FieldDirective {
  ResourceField field;
  int line = 0;
};

// Everything collected for the section being read.
struct Pending {
  // None means that no section is open; finish() then has nothing to do.
  Section kind = Section::None;
  SourcePlace place;
  std::string name;           // forms and help
  int number = 0;             // messages
  // The optionals tell "not given" from a given value: a second directive can be refused, and the
  // default is filled in when the section closes.
  std::optional<int> start;   // forms
  std::optional<int> column;  // messages
  std::vector<FieldDirective> fields;
  std::optional<std::vector<std::string>> links;
  int links_line = 0;
  // Keeps the source line number with each line, since comment lines are left out and a position
  // in the body does not give it.
  std::vector<SourceLine> body;
};

// Reads one file into the set. parse() cuts the source into lines, take() sorts them into
// comments, directives and body text, directive() opens sections and fills cur_, and finish()
// turns cur_ into an entry of the set. An error leaves by exception, with the sections already
// finished still in the set.
class FileParser {
 public:
  FileParser(std::string_view file, ResourceSet& set) : file_(file), set_(set) {}

  void parse(std::string_view source) {
    int line_no = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
      std::size_t nl = source.find('\n', pos);
      std::string_view line =
          source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // A last line without a newline is still taken, and a newline at the very end adds no empty
      // line.
      pos = nl == std::string_view::npos ? source.size() : nl + 1;
      ++line_no;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // A UTF-8 byte order mark would otherwise hide a # or @ in the first column of the file.
      if (line_no == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
      take(line, line_no);
    }
    // No directive follows the last section, so it is closed here.
    finish();
  }

 private:
  void take(std::string_view line, int line_no) {
    // Only the first column counts, and this holds inside a body too. A body line that must begin
    // with # is written {#35}, one that must begin with @ is written {#64}.
    if (!line.empty() && line[0] == '#') return;
    if (!line.empty() && line[0] == '@') {
      directive(line, line_no);
      return;
    }
    if (cur_.kind == Section::None) {
      if (!trim_blanks(line).empty())
        fail(file_, line_no, "text outside a section (start one with @form, @help or @message)");
      return;
    }
    // Blank lines are kept, since each takes up a screen row; those at the end are dropped in
    // finish().
    cur_.body.push_back({std::string(line), line_no});
  }

  void directive(std::string_view line, int line_no) {
    auto words = words_of(line);
    // The line begins with @, so there is at least one word and it starts at the first column,
    // which the cut for rest below relies on.
    std::string_view word = words.front();
    std::string_view rest = trim_blanks(line.substr(word.size()));
    auto args = std::vector<std::string_view>(words.begin() + 1, words.end());

    if (word == "@form" || word == "@help" || word == "@message") {
      // The previous section has to be in the set before the new one is looked up, or a name
      // repeated in the very next section would pass as new.
      finish();
      cur_ = Pending();
      cur_.place = {file_, line_no};
      if (word == "@message") {
        cur_.kind = Section::Message;
        auto n = args.size() == 1 ? number_of(args[0]) : std::nullopt;
        if (!n || *n < 1 || *n >= kMessageLines)
          fail(file_, line_no, "@message needs a number from 1 to 120");
        cur_.number = *n;
        const ResourceMessage& m = set_.messages[static_cast<std::size_t>(*n)];
        if (m.defined)
          fail(file_, line_no,
               "message line " + std::to_string(*n) + " is already defined at " +
                   place_text(m.place));
        return;
      }
      cur_.kind = word == "@form" ? Section::Form : Section::Help;
      if (rest.empty()) fail(file_, line_no, std::string(word) + " needs a name");
      if (args.size() != 1) fail(file_, line_no, "a name is one word without blanks");
      for (char ch : rest) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127)
          fail(file_, line_no, "a name is made of printable ASCII characters");
      }
      // Form names are refused when too long, help names are not: they are cut to 12 characters
      // when stored. Two help names with the same first 12 characters therefore count as the same
      // name below.
      if (cur_.kind == Section::Form && rest.size() > kNameLength)
        fail(file_, line_no, "a form name has at most 12 characters");
      cur_.name = std::string(rest);
      int kind = cur_.kind == Section::Form ? kFormKind : kHelpKind;
      if (const ResourceText* t = set_.find(kind, cur_.name))
        fail(file_, line_no,
             std::string(kind == kFormKind ? "form " : "help text ") + "\"" + t->text.name +
                 "\" is already defined at " + place_text(t->place));
      return;
    }

    if (cur_.kind == Section::None) fail(file_, line_no, std::string(word) + " outside a section");

    if (word == "@start") {
      if (cur_.kind != Section::Form) fail(file_, line_no, "@start belongs to a form");
      if (cur_.start) fail(file_, line_no, "@start given twice");
      auto n = args.size() == 1 ? number_of(args[0]) : std::nullopt;
      if (!n || *n < 1 || *n > 25) fail(file_, line_no, "@start needs a row from 1 to 25");
      cur_.start = *n;
    } else if (word == "@column") {
      if (cur_.kind != Section::Message) fail(file_, line_no, "@column belongs to a message line");
      if (cur_.column) fail(file_, line_no, "@column given twice");
      auto n = args.size() == 1 ? number_of(args[0]) : std::nullopt;
      if (!n || *n < 1 || *n > 80) fail(file_, line_no, "@column needs a column from 1 to 80");
      cur_.column = *n;
    } else if (word == "@field") {
      if (cur_.kind == Section::Help)
        fail(file_, line_no, "@field belongs to a form or a message line");
      if (args.size() != 4) fail(file_, line_no, "@field needs ROW COL LEN NAME");
      auto r = number_of(args[0]), c = number_of(args[1]), n = number_of(args[2]);
      if (!r || *r < 1 || *r > 25) fail(file_, line_no, "@field row must be 1 to 25");
      // The last cell is COL + LEN - 1: column 70 with length 11 ends on column 80 and is
      // accepted, length 12 is not.
      if (!c || *c < 1 || *c > 80) fail(file_, line_no, "@field column must be 1 to 80");
      if (!n || *n < 1 || *c + *n - 1 > 80)
        fail(file_, line_no, "@field length must be at least 1 and end by column 80");
      cur_.fields.push_back({{*r, *c, *n, std::string(args[3])}, line_no});
    } else if (word == "@links") {
      if (cur_.kind != Section::Help) fail(file_, line_no, "@links belongs to a help text");
      if (cur_.links) fail(file_, line_no, "@links given twice");
      if (args.empty()) fail(file_, line_no, "@links needs at least one word");
      std::vector<std::string> links;
      for (auto a : args) {
        for (char ch : a) {
          unsigned char c = static_cast<unsigned char>(ch);
          if (c <= 32 || c >= 127)
            fail(file_, line_no, "a @links word is made of printable ASCII characters");
        }
        links.emplace_back(a);
      }
      cur_.links = std::move(links);
      cur_.links_line = line_no;
    } else {
      fail(file_, line_no, "unknown directive " + std::string(word));
    }
  }

  // Closes the section being read: compiles its lines and checks its limits.
  void finish() {
    // Lets the first section directive, and the end of a file without sections, call this freely.
    if (cur_.kind == Section::None) return;
    while (!cur_.body.empty() && trim_trailing_blanks(cur_.body.back().text).empty())
      cur_.body.pop_back();
    std::vector<CompiledLine> lines;
    // Done after the trailing blank lines are gone, so lines[i] belongs to cur_.body[i]; the
    // checks below take their line numbers from that pairing.
    for (const SourceLine& s : cur_.body) lines.push_back(compile_line(file_, s));

    switch (cur_.kind) {
      case Section::Form: finish_form(lines); break;
      case Section::Help: finish_help(lines); break;
      case Section::Message: finish_message(lines); break;
      case Section::None: break;
    }
    cur_ = Pending();
  }

  void check_width(const CompiledLine& l, int line_no, int first_column) {
    // From column 1 there is room for 80 cells, from column 60 for 21.
    int room = 81 - first_column;
    if (static_cast<int>(l.chars.size()) > room)
      fail(file_, line_no,
           "line of " + std::to_string(l.chars.size()) + " columns is longer than " +
               std::to_string(room));
  }

  // Checks that a field's cells are blank in the lines drawn from first_row, first_column.
  void check_field(const FieldDirective& f, const std::vector<CompiledLine>& lines, int first_row,
                   int first_column) {
    // With the first row at 3, a field at row 5, column 10, length 3 is looked up in lines[2],
    // cells 9 to 11. A field on a row without a line has nothing to collide with and is accepted.
    int idx = f.field.row - first_row;
    if (idx < 0 || idx >= static_cast<int>(lines.size())) return;
    const std::vector<int>& chars = lines[static_cast<std::size_t>(idx)].chars;
    for (int c = f.field.col; c < f.field.col + f.field.len; ++c) {
      int k = c - first_column;
      // Cells past the end of the line draw nothing and count as blank, as does character code 0.
      if (k < 0 || k >= static_cast<int>(chars.size())) continue;
      int ch = chars[static_cast<std::size_t>(k)];
      if (ch != ' ' && ch != 0)
        fail(file_, f.line,
             "field " + f.field.name + " is not blank in the text: row " +
                 std::to_string(f.field.row) + ", column " + std::to_string(c) + " (line " +
                 std::to_string(cur_.body[static_cast<std::size_t>(idx)].line) + ")");
    }
  }

  std::vector<ResourceField> fields() const {
    std::vector<ResourceField> out;
    for (const auto& f : cur_.fields) out.push_back(f.field);
    return out;
  }

  void finish_form(const std::vector<CompiledLine>& lines) {
    // Without @start a form begins on row 3, the row below the title rows.
    int start = cur_.start.value_or(3);
    int n = static_cast<int>(lines.size());
    if (n > kMaxFormLines)
      fail(file_, cur_.place.line,
           "form " + cur_.name + " has " + std::to_string(n) + " lines; at most 61 fit");
    // 23 lines from row 3 end exactly on row 25; a 24th is refused.
    if (start + n - 1 > 25)
      fail(file_, cur_.place.line,
           "form " + cur_.name + " does not fit: " + std::to_string(n) + " lines from row " +
               std::to_string(start) + " pass row 25");
    for (std::size_t i = 0; i < lines.size(); ++i) check_width(lines[i], cur_.body[i].line, 1);
    for (const FieldDirective& f : cur_.fields) check_field(f, lines, start, 1);
    ResourceText t;
    t.text.kind = kFormKind;
    t.text.name = cur_.name;
    for (const auto& l : lines) t.text.lines.push_back(l.coded);
    t.start_row = start;
    t.fields = fields();
    t.place = cur_.place;
    // Added only after the checks have passed, so a form that fails one never enters the set.
    set_.texts.push_back(std::move(t));
  }

  void finish_help(const std::vector<CompiledLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) check_width(lines[i], cur_.body[i].line, 1);
    // A help text without @links gets the single word EXIT, on which help leaves.
    std::vector<std::string> links = cur_.links.value_or(std::vector<std::string>{"EXIT"});
    // The words of the last line: from column 3, three blanks apart, in the bright attribute.
    Text words = "  ";
    // EXIT and KEYS, for example, stand at columns 3 and 10 and take 13 columns with the two
    // leading blanks.
    for (std::size_t i = 0; i < links.size(); ++i) words += (i ? "   " : "") + links[i];
    if (words.size() > 80)
      fail(file_, cur_.links_line,
           "@links words take " + std::to_string(words.size()) + " columns; at most 80 fit");
    ResourceText t;
    t.text.kind = kHelpKind;
    t.text.name = cur_.name.substr(0, kNameLength);
    for (const auto& l : lines) t.text.lines.push_back(l.coded);
    // Pad so that the words land on the last row (22) of the last page.
    std::size_t n = t.text.lines.size();
    // last becomes the index of the links line. With 20 lines to a page, 19 lines of text leave
    // index 19 for it on the same page; 20 lines move it to index 39, the end of a second page.
    std::size_t last = kHelpPageLines - 1;
    while (last < n) last += kHelpPageLines;
    // The added lines are empty and only fill up the page.
    t.text.lines.resize(last);
    t.text.lines.push_back(chr(0) + chr(kLinksAttribute) + chr(static_cast<int>(words.size())) +
                           words);
    t.links = std::move(links);
    t.place = cur_.place;
    // The default word has no directive of its own, so the line of the @help directive stands in.
    t.links_place = {file_, cur_.links ? cur_.links_line : cur_.place.line};
    set_.texts.push_back(std::move(t));
  }

  // A message without body text is allowed: it is stored as an empty line and still counts as
  // defined, so its number cannot be used again.
  void finish_message(const std::vector<CompiledLine>& lines) {
    if (lines.size() > 1)
      fail(file_, cur_.body[1].line,
           "message line " + std::to_string(cur_.number) + " has more than one line");
    int column = cur_.column.value_or(1);
    if (!lines.empty()) check_width(lines[0], cur_.body[0].line, column);
    // A message line's fields name the row it is drawn on, so each is checked against its line.
    for (const FieldDirective& f : cur_.fields) check_field(f, lines, f.field.row, column);
    ResourceMessage& m = set_.messages[static_cast<std::size_t>(cur_.number)];
    m.defined = true;
    m.line = lines.empty() ? Text() : lines[0].coded;
    m.column = column;
    m.fields = fields();
    m.place = cur_.place;
  }

  std::string file_;
  ResourceSet& set_;
  Pending cur_;
};

}  // namespace

// The name is cut to 12 characters like the stored ones, so a full help name finds its entry. The
// pointer leads into texts and is no longer valid once another text is added.
const ResourceText* ResourceSet::find(int kind, std::string_view name) const {
  std::string_view key = name.substr(0, kNameLength);
  for (const ResourceText& t : texts)
    if (t.text.kind == kind && t.text.name == key) return &t;
  return nullptr;
}

std::vector<StoredText> ResourceSet::stored_texts() const {
  std::vector<StoredText> out;
  out.reserve(texts.size());
  for (const ResourceText& t : texts) out.push_back(t.text);
  return out;
}

// The index is the message number. Entry 0 and the numbers that were not defined stay empty.
std::vector<Text> ResourceSet::message_lines() const {
  std::vector<Text> out(kMessageLines);
  for (std::size_t i = 1; i < messages.size(); ++i)
    if (messages[i].defined) out[i] = messages[i].line;
  return out;
}

// Can be called for several files with the same set. A section ends with its file and does not run
// on into the next.
void parse_resource_file(std::string_view file_name, std::string_view source, ResourceSet& set) {
  FileParser(file_name, set).parse(source);
}

void validate_resource_set(const ResourceSet& set) {
  for (const ResourceText& t : set.texts) {
    for (const std::string& word : t.links) {
      // The same test as in the help screen, where a word beginning with EXIT leaves and is never
      // looked up.
      if (word.rfind("EXIT", 0) == 0) continue;
      if (!set.find(kHelpKind, word))
        throw ResourceError(place_text(t.links_place) + ": help text " + t.text.name +
                            ": @links word \"" + word + "\" names no help text");
    }
  }
}

ResourceSet compile_resources(const std::vector<resources::File>& files) {
  ResourceSet set;
  for (const resources::File& f : files) parse_resource_file(f.name, f.text(), set);
  validate_resource_set(set);
  return set;
}

// A 64-bit FNV-1a hash over the names and texts in the order given, so renaming or reordering
// files changes it as well. The multiplication wraps around, which is well defined for unsigned
// values.
uint64_t resource_version(const std::vector<resources::File>& files) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&](std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 1099511628211ull;
    }
  };
  for (const resources::File& f : files) {
    mix(f.name);
    // The zero byte marks where a name or text ends: without it, "ab" followed by "c" would hash
    // like "a" followed by "bc". The length is given because a view made from the bare literal
    // would be empty.
    mix(std::string_view("\0", 1));
    mix(f.text());
    mix(std::string_view("\0", 1));
  }
  return h;
}

std::string resource_version_text(uint64_t version) {
  // Sixteen digits, with leading zeros, and the terminating zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(version));
  return buf;
}

}  // namespace zarn::screen
