// A thought's text read straight from its records, for the searches and lists that look at it
// without loading it into the line store: its stored lines in order, across the chain of
// continuation records, and the characters a stored line shows.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "engine/record_manager.h"

namespace zarn::thoughts {

// Calls f with each stored line of the thought whose first record is `thought` (as read, from the
// main data file the record manager has open), in order, until f returns false or the text ends.
// A chain that breaks off (a link outside the file or to a record that is no continuation record,
// a loop, a damaged block of lines) ends the text there.
void for_each_line(engine::RecordManager& rm, std::string_view thought,
                   const std::function<bool(std::string_view)>& f);

// A stored line cut to at most n characters shown; a coded line keeps its attributes.
Text cut_line(std::string_view line, int n);

// Looks for texts in a thought's text as the selection does: the characters of its lines in order
// (a coded line's characters only, without its attribute codes), each line end counting as a
// blank, so that a text is found inside a line or across a line end (also where a record of the
// text ends and the next begins), and two words on two lines are never one. Case counts. Plain
// lines are searched where they lie in the record; only what runs across a line end is copied.
class TextSearch {
 public:
  // The texts looked for; empty ones are left out.
  explicit TextSearch(const std::vector<Text>& texts);
  // True when there is any text to look for.
  bool any() const { return !texts_.empty(); }
  // True when one of the texts occurs in the thought whose first record is `thought`.
  bool found_in(engine::RecordManager& rm, std::string_view thought);

 private:
  bool in(std::string_view chars) const;

  std::vector<Text> texts_;
  std::size_t carried_ = 0;  // characters kept from before a line end: the longest text's less one
  Text tail_, join_, coded_;  // reused from thought to thought
};

}  // namespace zarn::thoughts
