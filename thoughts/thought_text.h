// A thought's text read straight from its records, for the searches and lists that look at it
// without loading it into the line store: its stored lines in order, across the chain of
// continuation records, and the characters a stored line shows.
#pragma once

#include <functional>
#include <string_view>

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

}  // namespace zarn::thoughts
