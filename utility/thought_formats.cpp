/*
 * Converts thoughts between the program's stored form and JSON, JSON Lines, CSV and Markdown. On
 * the way out, thought_view gathers a record into a ThoughtView, which FormatWriter turns into one
 * stream or MarkdownFolder into a folder of files; both need finish() after the last thought. On
 * the way in, read_drafts yields one item per thought, holding either a draft or a message with
 * its line, so that one refused thought does not stop the others. JSON and CSV input meet in
 * draft_line, which checks the runs of coded lines. Text is kept in the system's single-byte
 * characters inside and converted at the edges, so run lengths count those characters and not
 * UTF-8 bytes.
 */
#include "utility/thought_formats.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "base/coded_text.h"
#include "engine/layouts.h"
#include "engine/value_coding.h"
#include "platform/dos.h"
#include "platform/host_text.h"
#include "screen/screen.h"
#include "thoughts/category_definitions.h"
#include "thoughts/thought_title.h"
#include "utility/exchange_format.h"

namespace zarn::utility {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;  // written: the keys in the schema's order
using JsonIn = nlohmann::json;
using engine::layout::ThoughtRecord;

// The header, the rows and the reader share this number: one date, five groups of three, text and
// runs make 18 columns.
constexpr int kCsvCategorizations = 5;

// ---- characters ----

std::string utf8(std::string_view system) {
  return platform::encode_line(system, platform::TextEncoding::Utf8);
}

Text system_text(std::string_view bytes,
                 platform::TextEncoding enc = platform::TextEncoding::Utf8) {
  return platform::decode_line(bytes, enc).text;
}

// ---- a line's runs ----

struct Run {
  int attr;
  Text chars;
};

// A zero byte in first place marks a line with attribute segments. An empty line is plain, and is
// tested first because it has no first byte.
bool is_coded(std::string_view line) { return !line.empty() && byte_at(line, 1) == 0; }

// The segments of a coded line (of a short last segment the characters present).
std::vector<Run> runs_of_line(std::string_view line) {
  std::vector<Run> runs;
  for_each_segment(line, [&](int attr, std::string_view chars) {
    runs.push_back({attr, Text(chars)});
  });
  return runs;
}

// The stored lines of runs (attribute, length) over chars: through run notation, which cuts and
// packs them as the exchange file's runs are (more than one line when they do not fit a record).
std::vector<Text> coded_lines(const std::vector<std::pair<int, int>>& runs, const Text& chars) {
  // The length of a run is written two places wide, so a longer run is cut: 250 characters become
  // runs of 99, 99 and 52 with the same attribute.
  constexpr int kLongestRun = 99;
  Text notation(kRunMark);
  std::size_t at = 0;
  for (auto [attr, n] : runs) {
    int left = n;
    // The body runs at least once, so a run of length 0 still leaves its attribute in the
    // notation. The lengths together must equal the size of chars, which draft_line checks before
    // it calls.
    do {
      const int part = std::min(left, kLongestRun);
      notation += right_aligned(attr, 3) + right_aligned(part, 2) +
                  chars.substr(at, static_cast<std::size_t>(part));
      at += static_cast<std::size_t>(part);
      left -= part;
    } while (left > 0);
  }
  return lines_from_runs(notation);
}

// The value of a categorization as JSON: numbers as numbers, dates as ISO dates.
Json json_value(const ThoughtCategorization& c) {
  switch (c.type_code) {
    case 'C': {
      const double d = engine::decode_number(c.value_key);
      // JSON has no infinity or not-a-number, so such a value is written as null.
      if (!std::isfinite(d)) return nullptr;
      // Below 2 to the power 53 a double holds whole numbers exactly, so they are written without
      // a fraction: 3.0 becomes 3, while 2.5 stays as it is.
      if (std::abs(d) < 9007199254740992.0 && d == std::floor(d)) return static_cast<long long>(d);
      return d;
    }
    case 'B': {
      const Text iso = iso_date(engine::decode_date_value(c.value_key));
      return iso.empty() ? Json(nullptr) : Json(iso);
    }
    default: return utf8(Text(without_trailing_blanks(trimmed(c.value_key))));
  }
}

// The names written in JSON and CSV. type_of_name reads back date, number and text; for other
// names it gives 0, which the readers refuse as an invalid content type.
const char* type_name(int type) {
  switch (type) {
    case 'B': return "date";
    case 'C': return "number";
    case 'D': return "text";
    default: return "none";
  }
}

int type_of_name(std::string_view name) {
  if (name == "date") return 'B';
  if (name == "number") return 'C';
  if (name == "text") return 'D';
  return 0;
}

// The value as it is shown and typed.
Text shown_value(const ThoughtCategorization& c) {
  // The same decoding as json_value, but with text as the result for every type, as CSV and the
  // Markdown list need it. A number goes through the system's own number display.
  switch (c.type_code) {
    case 'C': return engine::number_display(engine::decode_number(c.value_key));
    case 'B': return iso_date(engine::decode_date_value(c.value_key));
    default: return Text(without_trailing_blanks(trimmed(c.value_key)));
  }
}

Json thought_object(const ThoughtView& t) {
  Json j;
  j["record"] = t.record;
  const Text iso = iso_date(t.date);
  j["date"] = iso.empty() ? Json(nullptr) : Json(iso);
  j["title"] = utf8(t.title);
  Json cats = Json::array();
  for (const ThoughtCategorization& c : t.categorizations) {
    Json o;
    o["category"] = utf8(c.name);
    o["type"] = type_name(c.type_code);
    // The key is left out for a type that holds no value; null is kept for a value that cannot be
    // shown as a number or date.
    if (thoughts::value_width(c.type_code) > 0) o["value"] = json_value(c);
    cats.push_back(std::move(o));
  }
  j["categorizations"] = std::move(cats);
  Json text = Json::array(), runs = Json::array();
  for (const Text& line : t.lines) {
    text.push_back(utf8(coded_line_characters(line)));
    // The null keeps "runs" as long as "text", entry for entry, which draft_of requires when it
    // reads the thought back.
    if (!is_coded(line)) {
      runs.push_back(nullptr);
      continue;
    }
    Json r = Json::array();
    for (const Run& run : runs_of_line(line))
      r.push_back({{"attribute", run.attr}, {"length", run.chars.size()}});
    runs.push_back(std::move(r));
  }
  j["text"] = std::move(text);
  j["runs"] = std::move(runs);
  return j;
}

// ---- CSV ----

std::string csv_field(std::string_view f) {
  // Quotes are put on just where a comma, a quote or a line end would be misread, and inner quotes
  // are doubled: a"b becomes "a""b".
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(f);
  std::string q = "\"";
  for (char c : f) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + csv_field(fields[i]);
  return row + "\r\n";
}

// Gives date, category1, type1, value1 and so on up to value5, then text and runs. read_csv finds
// its columns by these names, so a new name must be changed in both places.
std::vector<std::string> csv_header() {
  std::vector<std::string> h{"date"};
  for (int k = 1; k <= kCsvCategorizations; ++k)
    for (const char* name : {"category", "type", "value"}) h.push_back(name + std::to_string(k));
  h.push_back("text");
  h.push_back("runs");
  return h;
}

std::vector<std::string> csv_fields(const ThoughtView& t) {
  std::vector<std::string> f{iso_date(t.date)};
  for (std::size_t k = 0; k < kCsvCategorizations; ++k) {
    if (k < t.categorizations.size()) {
      const ThoughtCategorization& c = t.categorizations[k];
      f.insert(f.end(), {utf8(c.name), type_name(c.type_code), utf8(shown_value(c))});
    } else {
      // Unused groups are filled with empty fields, since a row must have as many fields as the
      // header to be read back.
      f.insert(f.end(), {"", "", ""});
    }
  }
  std::string text, runs;
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    const Text& line = t.lines[i];
    text += (i ? "\r\n" : "") + utf8(coded_line_characters(line));
    runs += i ? "\r\n" : "";
    if (!is_coded(line)) continue;
    bool first = true;
    for (const Run& run : runs_of_line(line)) {
      // Two runs of 12 and 4 characters with the attributes 7 and 15 are written as 7:12 15:4.
      runs +=
          (first ? "" : " ") + std::to_string(run.attr) + ":" + std::to_string(run.chars.size());
      first = false;
    }
  }
  f.push_back(text);
  f.push_back(runs);
  return f;
}

// ---- Markdown ----

// Characters that would start markup anywhere in a line, and those that do at its start.
constexpr std::string_view kMarkupAnywhere = "\\`*_[]<>|~&";
// These open a heading, a quotation, a list or an underline, but are ordinary characters further
// along the line, so they are escaped in first place alone.
constexpr std::string_view kMarkupAtStart = "#>+-=";

std::string markdown_chars(std::string_view system, bool line_start) {
  std::string out;
  std::size_t i = 0;
  if (line_start) {
    // Leading blanks would make an indented code block.
    for (; i < system.size() && (system[i] == ' ' || system[i] == '\t'); ++i) out += "&#32;";
  }
  // The first character after the leading blanks: markup is recognised there, so that is where the
  // start-of-line characters are escaped.
  const std::size_t lead = i;
  for (; i < system.size(); ++i) {
    const char c = system[i];
    const bool at_start = line_start && i == lead;
    if (kMarkupAnywhere.find(c) != std::string_view::npos ||
        (at_start && kMarkupAtStart.find(c) != std::string_view::npos))
      out += '\\';
    // "1." or "1)" at the start of a line would begin a list.
    if ((c == '.' || c == ')') && line_start && i > 0 &&
        std::all_of(system.begin(), system.begin() + static_cast<long>(i),
                    [](char d) { return (d >= '0' && d <= '9') || d == ' '; }))
      out += '\\';
    // The characters are converted one by one, which works because the system's text has one byte
    // to a character.
    out += utf8(std::string_view(&system[i], 1));
  }
  return out;
}

// The emphasis of an attribute: bright text as strong, reverse (a background) as emphasis.
std::string_view emphasis(int attr) {
  // Bright is tested first and wins over a background: 15 gives strong, 112 gives emphasis, 7
  // gives neither, and 127, which has both, gives strong.
  if (attr & 8) return "**";
  if (attr & 0x70) return "*";
  return "";
}

std::string markdown_line(const Text& line) {
  if (!is_coded(line)) return markdown_chars(line, true);
  // Neighbouring segments of one emphasis are one span.
  std::vector<std::pair<std::string_view, Text>> spans;
  for (const Run& run : runs_of_line(line)) {
    const std::string_view e = emphasis(run.attr);
    // Two bright segments "ab" and "cd" become **abcd**; marked one by one they would give
    // **ab****cd**, where the inner markers no longer read as a close and an open.
    if (!spans.empty() && spans.back().first == e) spans.back().second += run.chars;
    else spans.emplace_back(e, run.chars);
  }
  std::string out;
  bool start = true;
  for (const auto& [e, chars] : spans) {
    const std::size_t first = chars.find_first_not_of(' ');
    // A span of blanks alone gets no markers, as there is no word to put them round.
    if (e.empty() || first == Text::npos) {
      out += markdown_chars(chars, start);
    } else {
      // The markers go round the words: blanks inside them would undo the emphasis.
      const std::size_t last = chars.find_last_not_of(' ');
      out += markdown_chars(chars.substr(0, first), start) + std::string(e) +
             markdown_chars(chars.substr(first, last - first + 1), false) + std::string(e) +
             markdown_chars(chars.substr(last + 1), false);
    }
    // Empty segments do not use up the start of the line, so the first one with characters still
    // has its leading blanks and list signs escaped.
    start = start && chars.empty();
  }
  return out;
}

// The text as Markdown: each line a line of its own (ended by a hard break when a line follows
// it in the same paragraph), empty lines between paragraphs.
std::string markdown_text(const std::vector<Text>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string md = markdown_line(lines[i]);
    const bool next_filled = i + 1 < lines.size() && !coded_line_characters(lines[i + 1]).empty();
    // Two blanks before the line end are Markdown's hard break. The lines a, b and an empty one
    // give "a", two blanks and a line end, then "b" and a line end, then the empty line that
    // closes the paragraph.
    out += md + (!md.empty() && next_filled ? "  \n" : "\n");
  }
  return out;
}

// A JSON string is also a double-quoted YAML string, so colons, quotes and control characters in a
// title or name need no further care.
std::string yaml_string(std::string_view system) { return Json(utf8(system)).dump(); }

// The front matter: the date, the title, each categorization a property (a category a thought
// has more than once a list of its values).
std::string front_matter(const ThoughtView& t) {
  std::string out = "---\n";
  const Text iso = iso_date(t.date);
  out += "date: " + (iso.empty() ? std::string("null") : iso) + "\n";
  out += "title: " + yaml_string(t.title) + "\n";
  // The names already written. At its first appearance a category collects the values of all its
  // later ones, so no key stands twice in the front matter.
  std::vector<Text> done;
  for (const ThoughtCategorization& c : t.categorizations) {
    if (std::find(done.begin(), done.end(), c.name) != done.end()) continue;
    done.push_back(c.name);
    std::vector<std::string> values;
    for (const ThoughtCategorization& d : t.categorizations)
      if (d.name == c.name) {
        const Json v = thoughts::value_width(d.type_code) > 0 ? json_value(d) : Json(nullptr);
        // A date is written bare, so that YAML readers can take it as a date; other strings keep
        // the quotes that dump() gives them, and a category without a value shows null.
        values.push_back(v.is_string() && d.type_code == 'B' ? v.get<std::string>() : v.dump());
      }
    // There is at least one value, because the inner loop also meets c itself. One value stands
    // alone; the numbers 1 and 2 would give [1, 2].
    std::string shown = values.front();
    if (values.size() > 1) {
      shown = "[";
      for (std::size_t i = 0; i < values.size(); ++i) shown += (i ? ", " : "") + values[i];
      shown += "]";
    }
    out += yaml_string(c.name) + ": " + shown + "\n";
  }
  return out + "---\n";
}

std::string markdown_heading(const ThoughtView& t) {
  const Text iso = iso_date(t.date);
  return "## " + (iso.empty() ? std::string() : iso + " ") + markdown_chars(t.title, false) + "\n";
}

std::string markdown_categorizations(const ThoughtView& t) {
  std::string out;
  for (const ThoughtCategorization& c : t.categorizations)
    out +=
        "- " + markdown_chars(c.name, false) + ": " + markdown_chars(shown_value(c), false) + "\n";
  return out;
}

// ---- reading JSON ----

// An error of a thought being read: its message (in UTF-8 as the system shows it).
struct Refused {
  // Thrown from any depth while one thought is read, and caught in add_draft or read_csv, where it
  // becomes an item with a message in place of a draft.
  Text message;
};

Text text_of(const JsonIn& j, const char* what) {
  if (!j.is_string()) throw Refused{Text(what) + " is not a string"};
  return system_text(j.get<std::string>());
}

// The lines of a text as a file holds it: the bytes that end lines split it before its
// characters are converted, since code page 437 has characters (10, 13) that convert to them.
void split_lines(std::string_view bytes, std::vector<Text>& into,
                 platform::TextEncoding enc = platform::TextEncoding::Utf8) {
  platform::LineSplitter s;
  s.feed(bytes);
  s.finish();
  // An empty string gives no line from the splitter, yet it stands for one empty line, so that
  // line is added here.
  bool any = false;
  while (auto l = s.next()) {
    into.push_back(system_text(*l, enc));
    any = true;
  }
  if (!any) into.emplace_back();
}

// The file's string of a JSON value that must be a string.
const std::string& string_of(const JsonIn& j, const char* what) {
  if (!j.is_string()) throw Refused{Text(what) + " is not a string"};
  // Gives the file's own bytes, unlike text_of, because the line ends have to be found before
  // conversion. The reference lives as long as j.
  return j.get_ref<const std::string&>();
}

// A date as the date check takes it: YYYY-MM-DD becomes MM/DD/YYYY, anything else is left for
// the check to judge.
Text typed_date(const Text& t) {
  // The indexes here count from 0 and those of mid from 1. 2024-03-05 becomes 03/05/2024; the
  // digits themselves are not looked at.
  if (t.size() == 10 && t[4] == '-' && t[7] == '-')
    return mid(t, 6, 2) + "/" + mid(t, 9, 2) + "/" + mid(t, 1, 4);
  return t;
}

DraftCategorization draft_categorization(const JsonIn& c) {
  if (!c.is_object()) throw Refused{"a categorization is not an object"};
  DraftCategorization d;
  // On a constant JSON object, operator[] needs a key that is there, so each lookup in these
  // readers comes after a contains() test.
  if (!c.contains("category")) throw Refused{"CATEGORY NAME NOT FOUND"};
  d.name = text_of(c["category"], "\"category\"");
  const JsonIn value = c.contains("value") ? c["value"] : JsonIn(nullptr);
  if (c.contains("type"))
    d.type_code = type_of_name(c["type"].is_string() ? c["type"].get<std::string>() : "");
  else d.type_code = value.is_number() ? 'C' : 'D';
  if (!d.type_code) throw Refused{"INVALID CONTENT TYPE"};
  // A draft holds values as the user would type them, so a JSON number is turned into the system's
  // number display first.
  if (value.is_number()) d.value = engine::number_display(value.get<double>());
  else if (value.is_string()) d.value = system_text(value.get<std::string>());
  else if (!value.is_null()) throw Refused{"\"value\" is not a number or a string"};
  if (d.type_code == 'B') d.value = typed_date(d.value);
  return d;
}

// The lines of one text line (as the file holds it) and its runs (null or absent: a plain line).
void draft_line(std::string_view bytes, const JsonIn* runs, std::vector<Text>& into,
                platform::TextEncoding enc = platform::TextEncoding::Utf8) {
  // A plain line with line ends inside is split into several stored lines. A line with runs is not
  // split, since its runs count through the whole string.
  if (!runs || runs->is_null()) {
    split_lines(bytes, into, enc);
    return;
  }
  const Text chars = system_text(bytes, enc);
  if (!runs->is_array()) throw Refused{"\"runs\" of a line is not a list"};
  std::vector<std::pair<int, int>> rs;
  std::size_t total = 0;
  for (const JsonIn& r : *runs) {
    if (!r.is_object() || !r.contains("attribute") || !r.contains("length") ||
        !r["attribute"].is_number_integer() || !r["length"].is_number_integer())
      throw Refused{"a run is not {\"attribute\": number, \"length\": number}"};
    const long long attr = r["attribute"].get<long long>(), n = r["length"].get<long long>();
    // Checked before the values are narrowed to int, so a huge number is refused and not wrapped
    // into a valid one.
    if (attr < 0 || attr > 255 || n < 0 || n > 255)
      throw Refused{"a run's attribute or length is not 0 to 255"};
    rs.emplace_back(static_cast<int>(attr), static_cast<int>(n));
    total += static_cast<std::size_t>(n);
  }
  // The size is taken after conversion, so a letter that takes two bytes in UTF-8 counts once.
  // Runs of 5 and 3 fit a line of 8 characters; any other total would make coded_lines cut in the
  // wrong place.
  if (total != chars.size())
    throw Refused{"the runs of a line cover " + std::to_string(total) +
                  " characters, the line holds " + std::to_string(chars.size())};
  for (Text& l : coded_lines(rs, chars)) into.push_back(std::move(l));
}

ThoughtDraft draft_of(const JsonIn& j, int line) {
  if (!j.is_object()) throw Refused{"a thought is not a JSON object"};
  ThoughtDraft d;
  d.line = line;
  // An absent date leaves d.date as a new draft has it, while null sets it to an empty text.
  if (j.contains("date")) {
    if (j["date"].is_null()) d.date = Text();
    else d.date = typed_date(text_of(j["date"], "\"date\""));
  }
  if (j.contains("categorizations")) {
    const JsonIn& cats = j["categorizations"];
    if (!cats.is_array()) throw Refused{"\"categorizations\" is not a list"};
    if (cats.size() > static_cast<std::size_t>(kHeaderCategorizations))
      throw Refused{"MORE THAN 5 CATEGORIZATIONS"};
    for (const JsonIn& c : cats) d.categorizations.push_back(draft_categorization(c));
  }
  if (!j.contains("text")) throw Refused{"\"text\" is missing"};
  const JsonIn& text = j["text"];
  // A null "runs" counts as absent, so the text is then read as plain lines.
  const JsonIn* runs = j.contains("runs") && !j["runs"].is_null() ? &j["runs"] : nullptr;
  if (text.is_string()) {
    // Runs are matched to lines by their index, which a single string does not offer.
    if (runs) throw Refused{"\"runs\" need \"text\" as a list of lines"};
    split_lines(text.get<std::string>(), d.lines);
  } else if (text.is_array()) {
    if (runs && (!runs->is_array() || runs->size() != text.size()))
      throw Refused{"\"runs\" is not a list of one entry per line of \"text\""};
    for (std::size_t i = 0; i < text.size(); ++i)
      draft_line(string_of(text[i], "a line of \"text\""), runs ? &(*runs)[i] : nullptr, d.lines);
  } else {
    throw Refused{"\"text\" is not a string or a list of lines"};
  }
  return d;
}

// The line of a byte position (0-based) in bytes.
int line_at(std::string_view bytes, std::size_t pos) {
  pos = std::min(pos, bytes.size());
  return 1 +
         static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(pos), '\n'));
}

// The lines of positions asked in ascending order, counted on from the last one asked.
class LineCounter {
 public:
  explicit LineCounter(std::string_view bytes) : bytes_(bytes) {}
  int at(std::size_t pos) {
    pos = std::min(pos, bytes_.size());
    // A position before the last one is counted from the beginning and leaves the stored pair as
    // it was, so later questions still go on from there.
    if (pos < pos_) return line_at(bytes_, pos);
    // Counts just the stretch since the last question, so a long array costs one pass over the
    // bytes instead of one per thought.
    line_ += static_cast<int>(std::count(bytes_.begin() + static_cast<long>(pos_),
                                         bytes_.begin() + static_cast<long>(pos), '\n'));
    pos_ = pos;
    return line_;
  }

 private:
  std::string_view bytes_;
  // pos_ and line_ move together: line_ is the line on which pos_ stands.
  std::size_t pos_ = 0;
  int line_ = 1;
};

// What the parser's refusal says (a syntax error, a number out of range), without the library's
// prefix.
Text parse_message(const nlohmann::json::exception& e) {
  std::string m = e.what();  // "[json.exception.KIND.N] " then, for a syntax error, "WHERE: "
  if (const std::size_t id = m.find("] ");
      m.starts_with("[json.exception.") && id != std::string::npos)
    m.erase(0, id + 2);
  if (dynamic_cast<const nlohmann::json::parse_error*>(&e))
    if (const std::size_t at = m.find(": "); at != std::string::npos) m.erase(0, at + 2);
  return "not JSON: " + m;
}

// Counts the bytes the parser has read, so that each thought's line is known.
struct CountingReader {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  // A pointer to the one counter in read_json, because the parser works on copies of the reader
  // and each copy has to add to the same count.
  std::size_t* read;
  reference operator*() const { return *p; }
  CountingReader& operator++() {
    ++p;
    ++*read;
    return *this;
  }
  CountingReader operator++(int) {
    CountingReader was = *this;
    ++*this;
    return was;
  }
  // The end is recognised by position alone; the counter takes no part in the comparison.
  bool operator==(const CountingReader& o) const { return p == o.p; }
  bool operator!=(const CountingReader& o) const { return p != o.p; }
};

// Catches refusals of the content. Exceptions of the JSON library pass through to the caller.
void add_draft(std::vector<DraftItem>& items, const JsonIn& j, int line) {
  try {
    items.push_back({draft_of(j, line), line, {}});
  } catch (const Refused& r) {
    items.push_back({std::nullopt, line, r.message});
  }
}

std::vector<DraftItem> read_json(std::string_view bytes) {
  std::vector<DraftItem> items;
  std::size_t read = 0;
  std::vector<int> starts;  // the line of each thought of the array
  LineCounter lines(bytes);
  // The parser calls this while it reads. Depth 1 is an element of the outer array, so objects
  // nested inside a thought are not noted; the brace has just been read, so its position is read -
  // 1.
  auto note = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (depth == 1 && (event == nlohmann::json::parse_event_t::object_start))
      starts.push_back(lines.at(read == 0 ? 0 : read - 1));
    return true;
  };
  nlohmann::json all;
  try {
    all = nlohmann::json::parse(CountingReader{bytes.data(), &read},
                                CountingReader{bytes.data() + bytes.size(), &read}, note);
  } catch (const nlohmann::json::parse_error& e) {
    // The library counts bytes from 1. A syntax error makes the whole file one refused item, as no
    // array exists to take thoughts from.
    items.push_back({std::nullopt, line_at(bytes, e.byte == 0 ? 0 : e.byte - 1), parse_message(e)});
    return items;
  } catch (const nlohmann::json::exception& e) {
    // An error such as a number out of range carries no byte position, so the place is where the
    // reader had come to.
    items.push_back({std::nullopt, line_at(bytes, read == 0 ? 0 : read - 1), parse_message(e)});
    return items;
  }
  if (!all.is_array()) {
    items.push_back({std::nullopt, 1, "not a JSON array of thoughts"});
    return items;
  }
  // Steps forward on objects alone, to stay in pace with starts: in an array of an object, the
  // number 5 and another object, the third element takes starts[1].
  std::size_t object = 0;
  int line = 1;
  for (const JsonIn& j : all) {
    // An element that is no object has no start noted: it takes the line of the one before.
    if (j.is_object() && object < starts.size()) line = starts[object++];
    add_draft(items, j, line);
  }
  return items;
}

std::vector<DraftItem> read_jsonl(std::string_view bytes) {
  std::vector<DraftItem> items;
  platform::LineSplitter s;
  s.feed(bytes);
  s.finish();
  int line = 0;
  while (auto l = s.next()) {
    // Counted before blank lines are skipped, so the number in a message is that of the file.
    ++line;
    if (l->find_first_not_of(" \t") == Text::npos) continue;
    try {
      // Each line is parsed by itself, so a syntax error costs that one thought and reading goes
      // on.
      add_draft(items, JsonIn::parse(*l), line);
    } catch (const nlohmann::json::exception& e) {
      items.push_back({std::nullopt, line, parse_message(e)});
    }
  }
  return items;
}

// ---- reading CSV ----

// The lines of a field: one more than the line ends (CR LF, LF or CR) it holds.
std::vector<std::string> field_lines(std::string_view f) {
  // Begins with one line, so an empty field is one empty line, and a line end at the very end
  // opens one more.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\r' || f[i] == '\n') {
      // CR LF is one line end; without this step it would give an extra empty line.
      if (f[i] == '\r' && i + 1 < f.size() && f[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += f[i];
    }
  }
  return lines;
}

struct CsvRecord {
  // The line on which the record begins, as a quoted field may carry it over several lines.
  int line = 0;
  std::vector<std::string> fields;
};

// The records of RFC 4180 text (CR LF, LF or CR between records); an unclosed quote is refused.
std::vector<CsvRecord> csv_records(std::string_view bytes, std::vector<DraftItem>& refused) {
  std::vector<CsvRecord> records;
  CsvRecord rec{1, {}};
  std::string field;
  bool quoted = false, was_quoted = false;
  int line = 1;
  auto end_field = [&] {
    rec.fields.push_back(std::move(field));
    // A moved-from string has no promised content, so it is emptied for the next field.
    field.clear();
    was_quoted = false;
  };
  auto end_record = [&] {
    end_field();
    // A blank line comes out as one empty field and is dropped, so it is not refused later for its
    // field count.
    const bool blank = rec.fields.size() == 1 && rec.fields[0].empty();
    if (!blank) records.push_back(std::move(rec));
    rec = CsvRecord{line, {}};
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (quoted) {
      // Two quotes inside a quoted field stand for one, so the second is stepped over; a lone
      // quote ends the quoted part.
      if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Line ends inside quotes belong to the field and are kept as written, but still count for
        // the messages. In CR LF the LF is the one counted.
        if (c == '\n' || (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field at its beginning only; further in, as in ab"c, it is an
    // ordinary character.
    if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ',') {
      end_field();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      // Counted before end_record, which gives the next record this number as its first line.
      ++line;
      end_record();
    } else {
      field += c;
    }
  }
  if (quoted) {
    // The records before the open quote are kept, and the message names the line where the
    // unfinished record began.
    refused.push_back({std::nullopt, rec.line, "a quoted field is not closed"});
    return records;
  }
  // Closes a last record that has no line end after it. After a final line end both are empty and
  // nothing is added.
  if (!field.empty() || !rec.fields.empty()) end_record();
  return records;
}

std::vector<DraftItem> read_csv(std::string_view bytes) {
  std::vector<DraftItem> items;
  // A byte order mark would otherwise become part of the first column's name, and that column
  // would not be found.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The encoding is judged once over the whole file, so that its fields are all converted alike.
  platform::EncodingSniffer sniff;
  sniff.feed(bytes);
  const platform::TextEncoding enc = sniff.encoding();
  std::vector<DraftItem> unclosed;
  std::vector<CsvRecord> records = csv_records(bytes, unclosed);
  // An empty file gives no items; a file with nothing before an open quote gives just that
  // refusal.
  if (records.empty()) return unclosed;
  // The columns by their names in the header row.
  const CsvRecord& head = records.front();
  // The header's names are compared in lower case, so Text and TEXT both match, and the name asked
  // for must be lower case itself. Of two equal names the first counts.
  auto column = [&](const std::string& name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < head.fields.size(); ++i) {
      std::string f = head.fields[i];
      std::transform(f.begin(), f.end(), f.begin(),
                     [](unsigned char ch) { return std::tolower(ch); });
      if (f == name) return i;
    }
    return std::nullopt;
  };
  const std::optional<std::size_t> date = column("date"), text = column("text"),
                                   runs = column("runs");
  if (!text) {
    items.push_back({std::nullopt, head.line, "the header row names no \"text\" column"});
    return items;
  }
  // The columns of each categorization, found once from the header row.
  struct CategorizationColumns {
    std::optional<std::size_t> category, type, value;
  };
  std::array<CategorizationColumns, kCsvCategorizations> columns;
  for (int k = 1; k <= kCsvCategorizations; ++k)
    columns[static_cast<std::size_t>(k - 1)] = {column("category" + std::to_string(k)),
                                                column("type" + std::to_string(k)),
                                                column("value" + std::to_string(k))};
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    // This also guards the lookups below: a column found in the header is then sure to exist in
    // the record.
    if (rec.fields.size() != head.fields.size()) {
      items.push_back({std::nullopt, rec.line,
                       std::to_string(rec.fields.size()) + " fields, the header row has " +
                           std::to_string(head.fields.size())});
      continue;
    }
    auto field = [&](std::optional<std::size_t> c) {
      return c ? system_text(rec.fields[*c], enc) : Text();
    };
    try {
      ThoughtDraft d;
      d.line = rec.line;
      // Without a date column d.date stays as a new draft has it; with one, an empty field sets an
      // empty date.
      if (date) d.date = typed_date(field(date));
      for (const CategorizationColumns& col : columns) {
        const Text name = field(col.category);
        // A group without a category name is passed over, so a thought with two categorizations
        // can leave the other three groups empty, and a gap between groups does no harm.
        if (name.empty()) continue;
        DraftCategorization c;
        c.name = name;
        const Text type = field(col.type);
        // An empty type field means text. CSV has no number type of its own to judge by, as JSON
        // values do.
        c.type_code = type.empty() ? 'D' : type_of_name(type);
        if (!c.type_code) throw Refused{"INVALID CONTENT TYPE"};
        c.value = field(col.value);
        if (c.type_code == 'B') c.value = typed_date(c.value);
        d.categorizations.push_back(std::move(c));
      }
      // The text's lines as the file holds them, each converted when it is taken.
      // An empty text is a thought without lines (export writes no empty last line).
      std::vector<std::string> lines;
      if (!rec.fields[*text].empty() || (runs && !rec.fields[*runs].empty()))
        lines = field_lines(rec.fields[*text]);
      std::vector<std::string> line_runs;
      if (runs && !rec.fields[*runs].empty()) {
        line_runs = field_lines(rec.fields[*runs]);
        // The two fields are paired by line, so a differing count would put runs on the wrong
        // text.
        if (line_runs.size() != lines.size())
          throw Refused{"\"runs\" is not one line per line of \"text\""};
      }
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (line_runs.empty() || line_runs[i].empty()) {
          draft_line(lines[i], nullptr, d.lines, enc);
          continue;
        }
        // The written runs are put into the JSON form, so that draft_line applies the same range
        // and length checks to both formats.
        JsonIn rs = JsonIn::array();
        std::size_t at = 0;
        const std::string& written = line_runs[i];
        while (at < written.size()) {
          // After the last blank find() gives npos, which min() turns into the end of the line.
          const std::size_t end = std::min(written.find(' ', at), written.size());
          const Text run = written.substr(at, end - at);
          const std::size_t colon = run.find(':');
          auto number = [&](const Text& t) -> long long {
            // At most three digits, so stoll cannot overflow; the limit of 255 is left to
            // draft_line. In 15:4 the calls give 15 and 4.
            if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != Text::npos)
              throw Refused{"a run is not written attribute:length"};
            return std::stoll(t);
          };
          if (colon == Text::npos) throw Refused{"a run is not written attribute:length"};
          rs.push_back({{"attribute", number(run.substr(0, colon))},
                        {"length", number(run.substr(colon + 1))}});
          at = end + 1;
        }
        draft_line(lines[i], &rs, d.lines, enc);
      }
      items.push_back({std::move(d), rec.line, {}});
    } catch (const Refused& e) {
      items.push_back({std::nullopt, rec.line, e.message});
    }
  }
  // The unclosed record comes last in the file, so adding it here keeps the items in file order.
  items.insert(items.end(), unclosed.begin(), unclosed.end());
  return items;
}

}  // namespace

std::optional<ThoughtFormat> thought_format_named(std::string_view name) {
  if (name == "exchange") return ThoughtFormat::Exchange;
  if (name == "json") return ThoughtFormat::Json;
  if (name == "jsonl") return ThoughtFormat::Jsonl;
  if (name == "csv") return ThoughtFormat::Csv;
  if (name == "markdown") return ThoughtFormat::Markdown;
  return std::nullopt;
}

ThoughtView thought_view(const HandoverBlock& b, engine::RecordManager& rm, int record,
                         const Text& thought, std::vector<Text> lines) {
  ThoughtView v;
  const ThoughtRecord rec = ThoughtRecord::parse(thought);
  v.record = record;
  v.date = rec.date;
  v.title = thoughts::thought_title(b, rm, thought);
  for (const engine::layout::CategorizationSlot& slot : rec.slots) {
    // The used slots stand first, so a zero category ends the list.
    if (slot.category == 0) break;
    const Text& d = b.category_table[slot.category];
    if (d.empty()) continue;
    const int type = thoughts::def_type(d);
    // The value stays in its coded key form; json_value and shown_value decode it by type when it
    // is written.
    v.categorizations.push_back({Text(without_trailing_blanks(thoughts::def_name(d))), type,
                                 thoughts::slot_key(slot.value, type)});
  }
  v.lines = std::move(lines);
  return v;
}

std::string thought_json(const ThoughtView& t) { return thought_object(t).dump(); }

FormatWriter::FormatWriter(ThoughtFormat format, std::function<void(std::string_view)> out)
    : format_(format), out_(std::move(out)) {
  // The header row and the opening bracket go out at once, so an export without thoughts still
  // gives a valid file.
  if (format_ == ThoughtFormat::Csv) out_(csv_row(csv_header()));
  if (format_ == ThoughtFormat::Json) out_("[");
}

void FormatWriter::thought(const ThoughtView& t) {
  switch (format_) {
    // The comma goes before each thought but the first, so none is left hanging after the last.
    case ThoughtFormat::Json: out_((written_ ? ",\n " : "\n ") + thought_json(t)); break;
    case ThoughtFormat::Jsonl: out_(thought_json(t) + "\n"); break;
    case ThoughtFormat::Csv: out_(csv_row(csv_fields(t))); break;
    case ThoughtFormat::Markdown:
      out_((written_ ? "\n" : "") + markdown_heading(t) + "\n" + markdown_categorizations(t) +
           (t.categorizations.empty() ? "" : "\n") + markdown_text(t.lines));
      break;
    case ThoughtFormat::Exchange: break;
  }
  // Raised after the output, as the separators above ask whether something was written before this
  // thought.
  ++written_;
}

void FormatWriter::finish() {
  // With no thoughts the output is [] on one line; otherwise the bracket gets a line of its own.
  if (format_ == ThoughtFormat::Json) out_(written_ ? "\n]\n" : "]\n");
}

std::string MarkdownNames::file_name(const ThoughtView& t) {
  constexpr std::size_t kLongest = 80 - 3;  // without ".md"
  constexpr std::size_t kRoomForNumber = 6;
  const Text iso = iso_date(t.date);
  // Names begin with the date or with "undated", so no thought's file can take the name index.md,
  // which finish() writes.
  std::string stem = iso.empty() ? "undated" : iso;
  std::string words;
  for (char ch : t.title) {
    // Other characters, accented letters included, become a single dash: Tom & Co. gives Tom-Co.
    const bool keep =
        (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (keep) words += ch;
    else if (!words.empty() && words.back() != '-') words += '-';
  }
  while (!words.empty() && words.back() == '-') words.pop_back();
  if (!words.empty()) stem += "-" + words;
  // The stem is held to 71 of the 77 characters, which leaves six for a dash and a number of up to
  // five digits.
  if (stem.size() > kLongest - kRoomForNumber) stem.resize(kLongest - kRoomForNumber);
  while (stem.back() == '-') stem.pop_back();
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
  };
  // Names are compared in lower case, since some file systems take Plan.md and plan.md for the
  // same file.
  const std::string key = lower(stem);
  std::string name = stem;
  if (taken_.count(key)) {
    // The first repeat gets -2, the next -3, and the number to try next is remembered. The search
    // is still needed, because a title can itself end in -2 and hold that name already.
    int& n = next_free_.try_emplace(key, 2).first->second;
    while (taken_.count(key + "-" + std::to_string(n))) ++n;
    name = stem + "-" + std::to_string(n++);
  }
  taken_.insert(lower(name));
  return name + ".md";
}

MarkdownFolder::MarkdownFolder(fs::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  if (fs::exists(folder_, ec)) {
    if (!fs::is_directory(folder_, ec))
      throw platform::DosError(folder_.string() + ": not a folder");
    if (!fs::is_empty(folder_, ec))
      throw platform::DosError(folder_.string() +
                               ": not empty (nothing is written into a folder that holds files)");
  }
  // A bare folder name has no parent path, so the current folder is used. The draft lies beside
  // its target, which keeps the final rename within one parent folder.
  const fs::path parent = folder_.has_parent_path() ? folder_.parent_path() : fs::path(".");
  std::string draft = (parent / ("." + folder_.filename().string() + ".zarn-XXXXXX")).string();
  if (!::mkdtemp(draft.data()))
    throw platform::DosError(folder_.string() + ": cannot be created (" +
                             std::generic_category().message(errno) + ")");
  draft_ = draft;
  // mkdtemp makes the folder private; the export gets what any new folder would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(draft_.c_str(), 0777 & ~mask);
  index_ = "# Thoughts\n\n";
}

MarkdownFolder::~MarkdownFolder() {
  std::error_code ec;
  // Removes the draft when the export ends without a successful finish(). Errors go into ec, as a
  // destructor must not throw.
  if (!draft_.empty()) fs::remove_all(draft_, ec);
}

void MarkdownFolder::thought(const ThoughtView& t) {
  const std::string name = names_.file_name(t);
  platform::TextOutput out(draft_ / name);
  out.write(front_matter(t) + "\n" + markdown_text(t.lines));
  // Closed before the index line is added, so the index lists files whose writing has ended
  // without an error.
  out.close();
  const Text iso = iso_date(t.date);
  index_ += "- [" + (iso.empty() ? std::string() : iso + " ") + markdown_chars(t.title, false) +
            "](" + name + ")\n";
}

void MarkdownFolder::finish() {
  {
    platform::TextOutput out(draft_ / "index.md");
    out.write(index_);
    out.close();
  }
  std::error_code ec;
  // The folder appears under its name in one step, with the index and all its files. An empty
  // folder of that name is replaced, which the constructor's check allowed for.
  fs::rename(draft_, folder_, ec);
  if (ec)
    throw platform::DosError(folder_.string() + ": cannot be put in place (" + ec.message() + ")");
  // Reached after the rename alone, so after a failed one the destructor still finds the draft and
  // removes it.
  draft_.clear();
}

std::vector<DraftItem> read_drafts(ThoughtFormat format, std::string_view bytes) {
  switch (format) {
    case ThoughtFormat::Json: return read_json(bytes);
    case ThoughtFormat::Jsonl: return read_jsonl(bytes);
    case ThoughtFormat::Csv: return read_csv(bytes);
    // The exchange and Markdown formats have no reader here and give an empty list, the same
    // result as an empty file.
    default: return {};
  }
}

}  // namespace zarn::utility
