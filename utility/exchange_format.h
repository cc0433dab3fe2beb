// The exchange file's notations, shared by import and export.
//
//   header line  "NEW-THOUGHT:", optionally "DATED:" with the date and ";", then up to five
//                categorizations "name,letter,value;" (letters A alpha-numeric, N numeric, D date)
//   run notation a line "\^" followed by runs of a 3-character attribute and a 2-character length
//                (decimal, blank padded on the left) and that many characters: a coded line of
//                those segments. "\^" alone is the empty line. A run's text is taken by its
//                length, so it carries any character: the end mark 26, and in a file of code
//                page 437 the line ends 10 and 13 too. A line that begins with an empty run of
//                attribute 0, "\^  0 0", is a plain line written in runs (one that would read as
//                a header or as runs, or holds a line end): the texts of its runs of attribute 3.
//
// Any other line of the file is plain text.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "platform/host_text.h"

namespace zarn::utility {

inline constexpr std::string_view kHeaderMark = "NEW-THOUGHT:";
inline constexpr std::string_view kDatedMark = "DATED:";
inline constexpr std::string_view kRunMark = "\\^";
inline constexpr int kHeaderCategorizations = 5;
// A value's characters that count.
inline constexpr int kValueLength = 12;
// The longest line a thought's text can hold: it must fit one continuation record.
inline constexpr std::size_t kLongestStoredLine = 248;

bool is_header(std::string_view line);
bool is_run_line(std::string_view line);

// The content-type letter of a type code ("B" D, "C" N, "D" A), "?" for any other.
int content_letter(int type_code);

// Upper case as field entry makes it: the letters a-z only.
Text upper_case(std::string_view t);

// A categorization as export writes it: the category name and the value as shown, without
// trailing blanks.
struct HeaderCategorization {
  Text name;
  int type_code = 'D';
  Text value;
};

// False when import would split the categorization in the wrong place: a name holding ";" or
// ",", a value holding ";", or in a file of code page 437 either holding a line end.
bool readable(const HeaderCategorization& c, platform::TextEncoding enc);

// True when a plain line cannot be written as it is in a file of the encoding: import would take
// it for a header or for runs, or (code page 437) it holds a line end.
bool needs_runs(std::string_view plain, platform::TextEncoding enc);

// "NEW-THOUGHT: DATED:" date ";" and each categorization "name,letter,value;".
Text header_line(std::string_view date_text, const std::vector<HeaderCategorization>& cats);

// A text line in run notation: a coded line (or an empty line) as its runs, a plain line marked
// as one. A segment longer than 99 characters is written as several runs of 99 and the rest.
Text run_notation(std::string_view line);

// The text lines a run-notation line stands for. Runs are taken while at least 6 characters
// remain; a run of 99 characters followed by one of the same attribute is one segment, as run
// notation cut it. What does not fit one stored line goes on in the next line, with the same
// attributes. A line without runs is the empty line.
std::vector<Text> lines_from_runs(std::string_view line);

// How many lines of a file of code page 437, from lines[i] on, make one run-notation line: more
// than 1 when the text of its last run goes on past the line's end, and the lines after it,
// with the line ends between them as characters of that text, end exactly where its runs do.
// `joined` is then that line.
std::size_t run_line_span(const std::vector<platform::EndedLine>& lines, std::size_t i,
                          Text& joined);

// The texts of a coded line's segments one after the other, the character 26 replaced by ">" (a
// plain line as it is).
Text coded_text(std::string_view coded);

}  // namespace zarn::utility
