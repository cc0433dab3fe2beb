// The exchange file's notations, shared by import and export.
//
//   header line  "NEW-THOUGHT:", optionally "DATED:" with the date and ";", then up to five
//                categorizations "name,letter,value;" (letters A alpha-numeric, N numeric, D date)
//   run notation a line "\^" followed by runs of a 3-character attribute and a 2-character length
//                (decimal, blank padded on the left) and that many characters: a coded line of
//                those segments. "\^" alone is the empty line.
//
// Any other line of the file is plain text.
#pragma once

#include <string_view>
#include <vector>

#include "base/bytes.h"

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
// ",", or a value holding ";".
bool readable(const HeaderCategorization& c);

// "NEW-THOUGHT: DATED:" date ";" and each categorization "name,letter,value;".
Text header_line(std::string_view date_text, const std::vector<HeaderCategorization>& cats);

// A coded line (or an empty line) in run notation. The character 26 (the DOS end-of-file mark) in
// a run's text becomes ">"; a segment longer than 99 characters is written as several runs.
Text run_notation(std::string_view coded);

// The coded line a run-notation line stands for. Runs are taken while at least 6 characters
// remain; a run whose text would make the line longer than a stored line can be is left out, as
// are the runs after it. A line without runs is the empty line.
Text coded_from_runs(std::string_view line);

// The texts of a coded line's segments one after the other, the character 26 replaced by ">" (a
// plain line as it is).
Text coded_text(std::string_view coded);

}  // namespace zarn::utility
