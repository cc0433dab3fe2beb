// The formats other tools read, written from the thoughts export chooses and reads, and read back
// by import where a format carries a thought whole. All of them are UTF-8, each character
// converted through the one host-text conversion (platform/host_text.h).
//
//   json      an array of thoughts, one a line; zarn find --json writes the same objects:
//               {"record": 12, "date": "1983-03-15" | null, "title": "COLOR(RED)",
//                "categorizations": [{"category": "COLOR", "type": "text", "value": "RED"},
//                                    {"category": "SIZE", "type": "number", "value": 12},
//                                    {"category": "WHEN", "type": "date", "value": "2003-01-02"}],
//                "text": ["first line", "second line"],
//                "runs": [[{"attribute": 112, "length": 5}, {"attribute": 3, "length": 5}], null]}
//             "runs" holds, for each line of "text", the display attributes of its characters in
//             order, or null for a plain line (one drawn in the normal attribute as it is).
//   jsonl     the same objects, one a line, without the array.
//   csv       RFC 4180: a header row, then a row per thought: date, category1, type1, value1 ...
//             category5, type5, value5, text (the lines joined by CR LF), runs (per line its
//             runs as "attribute:length" separated by blanks, an empty line for a plain line).
//   markdown  per thought a heading, its categorizations and its text, bright text as strong and
//             reverse text as emphasis; or, into a folder, a file per thought with YAML front
//             matter and an index file.
//
// Import takes json, jsonl and csv: what export writes, and what another tool writes in their
// shape (an array of objects with a "date", "categorizations" and a "text" given as one string or
// as a list of lines; a CSV with any of the columns above, in any order).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "engine/record_manager.h"
#include "kernel/handover.h"

namespace zarn::utility {

enum class ThoughtFormat { Exchange, Json, Jsonl, Csv, Markdown };

// The format a name names ("exchange", "json", "jsonl", "csv", "markdown"); nothing for another.
std::optional<ThoughtFormat> thought_format_named(std::string_view name);

struct ThoughtCategorization {
  Text name;  // the category's name, without trailing blanks
  int type_code = 'D';
  Text value_key;  // the stored value, in the type's width
};

// A thought as the formats show it.
struct ThoughtView {
  int record = 0;
  int date = kNoDate;
  Text title;
  std::vector<ThoughtCategorization> categorizations;
  std::vector<Text> lines;  // as stored: plain or coded
};

// The view of a thought record (as read) with the lines to show: its categorizations named from
// the category table, its title as the editor shows it.
ThoughtView thought_view(const HandoverBlock& b, engine::RecordManager& rm, int record,
                         const Text& thought, std::vector<Text> lines);

// The JSON object of a thought, on one line.
std::string thought_json(const ThoughtView& t);

// Writes thoughts in a format to `out`, which takes the bytes as they come.
class FormatWriter {
 public:
  FormatWriter(ThoughtFormat format, std::function<void(std::string_view)> out);
  void thought(const ThoughtView& t);
  // After the last thought.
  void finish();

 private:
  ThoughtFormat format_;
  std::function<void(std::string_view)> out_;
  int written_ = 0;
};

// The names of the Markdown files of one folder. A thought's name is its date (YYYY-MM-DD, or
// "undated") and the letters and digits of its title, words joined by "-", at most 80 bytes with
// ".md"; "-2", "-3" ... added when the name (in any case) is taken. Only ASCII letters, digits and
// "-": a valid name on every file system, never a reserved one (it begins with a digit or
// "undated"). Each name costs a lookup, however many thoughts share a title.
class MarkdownNames {
 public:
  std::string file_name(const ThoughtView& t);

 private:
  std::unordered_set<std::string> taken_;          // the names given, in lower case
  std::unordered_map<std::string, int> next_free_;  // per stem, the number to try next
};

// Writes a Markdown file per thought and the index file "index.md" into a folder that does not
// exist yet or is empty: the files are written into a draft folder beside it, which finish()
// puts in its place, so that a failure leaves nothing. Throws platform::DosError.
class MarkdownFolder {
 public:
  explicit MarkdownFolder(std::filesystem::path folder);
  ~MarkdownFolder();
  MarkdownFolder(const MarkdownFolder&) = delete;
  MarkdownFolder& operator=(const MarkdownFolder&) = delete;
  void thought(const ThoughtView& t);
  void finish();

 private:
  std::filesystem::path folder_, draft_;
  MarkdownNames names_;
  std::string index_;
};


// ---- reading ----

// A categorization as read: the value as it would be typed (numbers in decimal, dates as
// MM/DD/YYYY), for the import's encode-value.
struct DraftCategorization {
  Text name;
  int type_code = 'D';  // 'B', 'C' or 'D'; 0 for a type the system has not
  Text value;
};

// A thought as read from a file, before it is stored.
struct ThoughtDraft {
  int line = 0;                   // the line of the file it begins on
  std::optional<Text> date;       // MM/DD/YYYY, empty for no date; nothing: today
  std::vector<DraftCategorization> categorizations;
  std::vector<Text> lines;  // as stored: plain lines (longer ones are cut on import) or coded
};

// A thought read, or what stopped it being read whole (then nothing of it is stored).
struct DraftItem {
  std::optional<ThoughtDraft> draft;
  int line = 0;
  Text message;
};

// The thoughts of a file of the format (json, jsonl or csv), in file order.
std::vector<DraftItem> read_drafts(ThoughtFormat format, std::string_view bytes);

}  // namespace zarn::utility
