#include "utility/exchange_format.h"

#include <algorithm>

#include "screen/coded_line.h"

namespace zarn::utility {

namespace {

constexpr char kEndOfFileMark = 26;
constexpr int kMaxRun = 99;  // two digits of length

Text right_aligned(int v, std::size_t width) {
  Text t = std::to_string(v);
  return t.size() >= width ? t : Text(width - t.size(), ' ') + t;
}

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
    out += right_aligned(attr, 3) + right_aligned(static_cast<int>(part.size()), 2) +
           without_end_marks(part);
  }
  return out;
}

Text without_trailing_blanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return Text(t);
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

bool readable(const HeaderCategorization& c) {
  return c.name.find_first_of(";,") == Text::npos && c.value.find(';') == Text::npos;
}

Text header_line(std::string_view date_text, const std::vector<HeaderCategorization>& cats) {
  Text h = Text(kHeaderMark) + " " + Text(kDatedMark) + Text(date_text) + ";";
  for (const HeaderCategorization& c : cats)
    h += without_trailing_blanks(c.name) + "," + chr(content_letter(c.type_code)) + "," +
         without_trailing_blanks(c.value) + ";";
  return h;
}

Text run_notation(std::string_view coded) {
  Text out(kRunMark);
  if (coded.empty()) return out;
  // A plain line is one run of the normal attribute.
  if (byte_at(coded, 1) != 0) return out + runs_of(3, coded);
  const int size = static_cast<int>(coded.size());
  for (int p = 2; p + 1 <= size; p += 2 + byte_at(coded, p + 1)) {
    const int attr = byte_at(coded, p);
    std::string_view chars = std::string_view(coded).substr(static_cast<std::size_t>(p + 1));
    chars = chars.substr(
        0, std::min<std::size_t>(chars.size(), static_cast<std::size_t>(byte_at(coded, p + 1))));
    out += runs_of(attr, chars);
  }
  return out;
}

// A number of the notation as a whole number no further than `bound` from 0: the digits a file holds
// may spell any value ("4e9"), which an int cannot take.
int bounded_number(std::string_view digits, int bound) {
  return static_cast<int>(
      std::clamp(val(digits), -static_cast<double>(bound), static_cast<double>(bound)));
}

Text coded_from_runs(std::string_view line) {
  Text coded = chr(0);
  const int size = static_cast<int>(line.size());
  for (int p = 3; p + 5 <= size;) {
    const int attr = bounded_number(mid(line, p, 3), 32767);
    const int n = std::max(0, bounded_number(mid(line, p + 3, 2), size));
    const Text chars = mid(line, p + 5, n);
    if (coded.size() + 2 + chars.size() > kLongestStoredLine) break;
    coded += chr(attr) + chr(static_cast<int>(chars.size())) + chars;
    p += 5 + n;
  }
  // A coded line without runs draws as the empty line, which is how the editor keeps it.
  return coded.size() == 1 ? Text() : coded;
}

Text coded_text(std::string_view coded) {
  if (coded.empty() || byte_at(coded, 1) != 0) return Text(coded);
  return without_end_marks(screen::coded_line_characters(coded));
}

}  // namespace zarn::utility
