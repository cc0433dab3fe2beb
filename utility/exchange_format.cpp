#include "utility/exchange_format.h"

#include <algorithm>
#include <optional>

#include "base/coded_text.h"
#include "screen/screen.h"

namespace zarn::utility {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr int kMaxRun = 99;  // two digits of length
constexpr int kRunHead = 5;  // the attribute's 3 characters and the length's 2
// The mark of a plain line written in runs: an empty run of attribute 0.
constexpr std::string_view kPlainMark = "  0 0";
// A run-notation line is joined with the lines after it only this far: a stored line's runs
// never take more.
constexpr std::size_t kLongestJoinedLine = 1024;

Text without_end_marks(std::string_view t) {
  Text r(t);
  std::replace(r.begin(), r.end(), kEndOfFileMark, '>');
  return r;
}

// The runs of one attribute over chars: one run to each 99 characters, one empty run for none.
Text runs_of(int attr, std::string_view chars) {
  Text out;
  if (chars.empty()) out += right_aligned(attr, 3) + right_aligned(0, 2);
  for (std::size_t at = 0; at < chars.size(); at += kMaxRun) {
    const std::string_view part = chars.substr(at, kMaxRun);
    out += right_aligned(attr, 3) + right_aligned(static_cast<int>(part.size()), 2) + Text(part);
  }
  return out;
}

// Two searches for one character each: find_first_of would look for each character of the text in
// the set in turn.
bool holds_line_end(std::string_view t) {
  return t.find('\r') != std::string_view::npos || t.find('\n') != std::string_view::npos;
}

// A number of the notation as a whole number no further than `bound` from 0: the digits a file
// holds may spell any value ("4e9"), which an int cannot take.
int bounded_number(std::string_view digits, int bound) {
  return static_cast<int>(
      std::clamp(val(digits), -static_cast<double>(bound), static_cast<double>(bound)));
}

// The digits of a number as run notation writes them: blanks, then at least one digit.
std::optional<int> written_number(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i == t.size()) return std::nullopt;
  int v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

// Where a run-notation line written by run_notation leaves off: 0 when its runs end exactly at
// its end, the characters its last run still lacks when they go on past it, and nothing when it
// is not written as run_notation writes.
std::optional<std::size_t> run_shortfall(std::string_view line) {
  std::size_t p = kRunMark.size();
  while (p + kRunHead <= line.size()) {
    const std::optional<int> attr = written_number(line.substr(p, 3));
    const std::optional<int> n = written_number(line.substr(p + 3, 2));
    if (!attr || !n) return std::nullopt;
    p += kRunHead + static_cast<std::size_t>(*n);
  }
  if (p < line.size()) return std::nullopt;  // a piece too short to be a run
  return p - line.size();
}

struct Segment {
  int attr;
  Text chars;
};

// Segments as lines of at most kLongestStoredLine bytes: coded lines, or plain lines of their
// characters.
std::vector<Text> packed(const std::vector<Segment>& segments, bool plain) {
  const Text start = plain ? Text() : chr(0);
  const std::size_t head = plain ? 0 : 2;  // a segment's attribute and length
  std::vector<Text> lines;
  Text line = start;
  auto room = [&] { return kLongestStoredLine - std::min(kLongestStoredLine, line.size() + head); };
  auto go_on = [&] {
    lines.push_back(std::move(line));
    line = start;
  };
  for (const Segment& seg : segments) {
    std::string_view rest = seg.chars;
    if (rest.empty() && !plain) {
      if (line.size() + head > kLongestStoredLine) go_on();
      line += chr(seg.attr) + chr(0);
    }
    while (!rest.empty()) {
      if (room() == 0) go_on();
      const std::size_t n = std::min(rest.size(), room());
      if (!plain) line += chr(seg.attr) + chr(static_cast<int>(n));
      line += Text(rest.substr(0, n));
      rest.remove_prefix(n);
    }
  }
  // A coded line without runs draws as the empty line, which is how the editor keeps it.
  if (line.size() > start.size()) lines.push_back(std::move(line));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

bool is_header(std::string_view line) { return line.starts_with(kHeaderMark); }
bool is_run_line(std::string_view line) { return line.starts_with(kRunMark); }

int content_letter(int type_code) {
  switch (type_code) {
    case 'B': return 'D';
    case 'C': return 'N';
    case 'D': return 'A';
    default: return '?';
  }
}

Text upper_case(std::string_view t) {
  Text r(t);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

bool readable(const HeaderCategorization& c, platform::TextEncoding enc) {
  if (enc == platform::TextEncoding::Cp437 && (holds_line_end(c.name) || holds_line_end(c.value)))
    return false;
  return c.name.find(';') == Text::npos && c.name.find(',') == Text::npos &&
         c.value.find(';') == Text::npos;
}

bool needs_runs(std::string_view plain, platform::TextEncoding enc) {
  return is_header(plain) || is_run_line(plain) ||
         (enc == platform::TextEncoding::Cp437 && holds_line_end(plain));
}

Text header_line(std::string_view date_text, const std::vector<HeaderCategorization>& cats) {
  Text h;
  h.reserve(80);
  h.append(kHeaderMark).append(" ").append(kDatedMark).append(date_text).append(";");
  for (const HeaderCategorization& c : cats) {
    h.append(without_trailing_blanks(c.name)).append(",");
    h += static_cast<char>(content_letter(c.type_code));
    h.append(",").append(without_trailing_blanks(c.value)).append(";");
  }
  return h;
}

Text run_notation(std::string_view line) {
  Text out(kRunMark);
  if (line.empty()) return out;
  if (byte_at(line, 1) != 0)
    return out + Text(kPlainMark) + runs_of(screen::kNormalAttribute, line);
  for_each_segment(line, [&](int attr, std::string_view chars) { out += runs_of(attr, chars); });
  return out;
}

std::vector<Text> lines_from_runs(std::string_view line) {
  std::vector<Segment> segments;
  bool continues = false;  // the last run was one of 99: a run of its attribute goes on with it
  const int size = static_cast<int>(line.size());
  for (int p = 3; p + 5 <= size;) {
    const int attr = bounded_number(mid(line, p, 3), 32767);
    const int n = std::max(0, bounded_number(mid(line, p + 3, 2), size));
    const Text chars = mid(line, p + 5, n);
    if (continues && segments.back().attr == attr) segments.back().chars += chars;
    else segments.push_back({attr, chars});
    continues = chars.size() == kMaxRun;
    p += 5 + n;
  }
  const bool plain =
      !segments.empty() && segments.front().attr == 0 && segments.front().chars.empty() &&
      std::all_of(segments.begin() + 1, segments.end(),
                  [](const Segment& s) { return s.attr == screen::kNormalAttribute; });
  if (plain) segments.erase(segments.begin());
  return packed(segments, plain);
}

std::size_t run_line_span(const std::vector<platform::EndedLine>& lines, std::size_t i,
                          Text& joined) {
  joined = lines[i].text;
  std::optional<std::size_t> short_by = run_shortfall(joined);
  if (!short_by || *short_by == 0) return 1;
  Text line = joined;
  for (std::size_t k = i + 1; k < lines.size() && line.size() < kLongestJoinedLine; ++k) {
    line += lines[k - 1].end + lines[k].text;
    short_by = run_shortfall(line);
    if (!short_by) break;
    if (*short_by == 0) {
      joined = std::move(line);
      return k - i + 1;
    }
  }
  return 1;
}

Text coded_text(std::string_view coded) {
  if (coded.empty() || byte_at(coded, 1) != 0) return Text(coded);
  return without_end_marks(coded_line_characters(coded));
}

}  // namespace zarn::utility
